// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include "core/launch/GameEnd.h"

class ClientWatcher;

// One watched run of the game client, from its start to the end of its whole process group:
// when it started, where its output is kept, Stop, and how it ended. Owns its watcher.
class GameRun : public QObject {
    Q_OBJECT
  public:
    // `pid` from ClientStart::startWatched; `logPath` empty when no log is kept.
    GameRun(pid_t pid, QString logPath, QObject *parent = nullptr);
    ~GameRun() override;

    bool isRunning() const;
    qint64 elapsedMilliseconds() const { return clock.elapsed(); }
    QString logPath() const { return log; }
    pid_t processGroup() const;
    // Ends the game's whole process group: SIGTERM, and SIGKILL after the grace period.
    void stop(int graceMilliseconds);

  signals:
    void ended(const GameEnd &end);

  private:
    ClientWatcher *watcher;
    QElapsedTimer clock;
    QString log;
    bool stopAsked = false;
};
