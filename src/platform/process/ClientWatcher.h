// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

#include <sys/types.h>

class QTimer;

// Watches a game client started by ClientStart::startWatched until the last process of its
// process group has ended (a client that forks and exits while its child plays on is still
// running), on a thread of its own, and reports that end on the thread that made the watcher.
// The watcher collects the first process's exit; its thread never blocks the caller's.
class ClientWatcher : public QObject {
    Q_OBJECT
  public:
    static constexpr int defaultGraceMilliseconds = 3000;
    // How often a group whose first process has ended is looked at again.
    static constexpr int groupPollMilliseconds = 200;

    explicit ClientWatcher(pid_t leader, QObject *parent = nullptr);
    // The game plays on; its first process is still collected when it ends.
    ~ClientWatcher() override;

    pid_t processGroup() const { return leader; }
    // Until `ended` has been emitted.
    bool isRunning() const { return running; }
    // Asks the whole group to end (SIGTERM), and ends what is left of it after the grace period
    // (SIGKILL). Nothing once the group has ended.
    void stop(int graceMilliseconds = defaultGraceMilliseconds);

  signals:
    // No process of the group is left. `waitStatus` is how the first one ended, as waitpid gives
    // it; -1 when it could not be collected.
    void ended(int waitStatus);

  private:
    struct Shared;
    void signalGroup(int number);
    void finish(int waitStatus);

    std::shared_ptr<Shared> shared;
    pid_t leader;
    bool running = true;
    QTimer *escalation = nullptr;
};
