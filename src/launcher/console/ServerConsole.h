// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include <sys/types.h>

class CommandField;
struct GameStart;
class ConsoleView;
class QAction;
class QLabel;
class QPushButton;
class QWidget;
class ServerRun;
class WindowBinder;
class Workspace;

// The Server page around a server run: each run made here is wired to the console, the status
// line under it and the command field; Open Log, the command history, and what is said as a
// server starts. Keeps the latest run for its log; the runs before it go quiet. Works before the
// page is built (the runs then reach no widget) and takes the page's controls once it is.
class ServerConsole : public QObject {
    Q_OBJECT
  public:
    ServerConsole(std::shared_ptr<Workspace> workspace, QObject *parent = nullptr);

    // The page's console, found with its neighbours below the roots `binder` holds, readied
    // first (awakeFromNib) as a view of the description is once it is built. Nothing for no
    // console or the one attached already.
    void attach(ConsoleView *console, QWidget *page, const WindowBinder &binder);
    // A new run, wired; it becomes the latest.
    ServerRun *makeRun();
    // Starts `start` in a new run: its process id, the button titled Stop and the command field
    // on; or -1, and a line saying so, when no process could be made.
    pid_t start(const GameStart &start);
    // Stops the latest run when it is `server`'s; the button says Start again, the command field
    // goes off and a blank line parts the run from the next.
    void stop(pid_t server);
    ServerRun *latest() const;
    // Writes a command and a line feed to the running server.
    void send(const QString &command);
    // Opens the latest run's log, or the logs' folder when there is none.
    void openLog();

  signals:
    // The latest run's output is over.
    void outputEnded(ServerRun *run);
    // The latest run has been collected; `line` says how it ended.
    void serverEnded(const QString &line);

  private:
    // A server of the latest run is running, or no longer: the command field follows.
    void setRunning(bool running);

    std::shared_ptr<Workspace> workspace;
    QPointer<ServerRun> run;
    QPointer<ConsoleView> console;
    QPointer<CommandField> field;
    QPointer<QLabel> status;  // how the latest run ended, or what became of its log
    QPointer<QPushButton> startStop;
    bool running = false;
    bool historyLoaded = false;
};
