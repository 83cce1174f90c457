// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include <sys/types.h>

#include "core/launch/AfterPlayChoice.h"
#include "core/launch/GameEnd.h"

class QMainWindow;
class GameRun;
class GameStatusPanel;
class Preferences;
class Workspace;

// What the launcher does once it has started the game, by the player's choice: with "Stay open"
// or "Hide until the game ends" it watches the client it started (its whole process group), shows
// it in the status panel, refuses other starts while it runs, offers Stop Game, and once it has
// ended says how, with the log's last lines and a desktop notification after a failure. Owns the
// watched run. With "Quit" it watches nothing: the controller ends as it always has.
class AfterPlay : public QObject {
    Q_OBJECT
  public:
    static constexpr int stopGraceMilliseconds = 3000;
    static constexpr int logLinesShown = 20;
    static constexpr int notificationBodyLength = 200;  // characters

    AfterPlay(Preferences &preferences, std::shared_ptr<Workspace> workspace,
              QObject *parent = nullptr);
    ~AfterPlay() override;

    void setWindow(QMainWindow *window);
    void setPanel(GameStatusPanel *panel);

    // Whether the client about to be started is to be watched (ClientStart::startWatched); if
    // so, clientStarted takes it.
    bool prepareStart();
    // A client has been started (ClientLaunch::started); watched when prepareStart said so.
    void clientStarted(qint64 pid, const QString &logPath);
    // True while a watched game runs: the start asked for is not made, the panel says so, and
    // startRefused asks for it to be in view.
    bool refusesStart();
    // Takes a client started by ClientStart::startWatched; `logPath` empty when none is kept.
    void watch(pid_t pid, const QString &logPath);
    bool isGameRunning() const;
    // Ends the running game's process group (SIGTERM, then SIGKILL after the grace period).
    void stopGame();
    // Opens the newest client log, or their folder when there is none.
    void openGameLog();
    // A server of ours has ended; `line` says how. Told by a notification while the window is
    // hidden, since nothing else would show it.
    void serverEnded(const QString &line);

  signals:
    void gameRunningChanged(bool running);
    // How the last watched game ended.
    void gameEnded(const GameEnd &end);
    void serverHasEnded();
    // A start was refused; the panel's line says why.
    void startRefused();

  private:
    void ended(GameRun *run, const GameEnd &end);

    Preferences &prefs;
    std::shared_ptr<Workspace> workspace;
    QPointer<QMainWindow> window;
    QPointer<GameStatusPanel> panel;
    QPointer<GameRun> run;
    bool hidWindow = false;
    bool nextWatched = false;
};
