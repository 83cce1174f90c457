// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ClientWatcher.h"

#include <QTimer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "platform/process/ProcessGroup.h"

struct ClientWatcher::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool abandoned = false;  // the watcher is gone: collect, report nothing
    bool collected = false;  // the leader's pid may be reused: the group is never signalled again
};

ClientWatcher::ClientWatcher(pid_t pid, QObject *parent)
    : QObject(parent), shared(std::make_shared<Shared>()), leader(pid) {
    std::thread([shared = shared, pid, self = this] {
        // The first process is waited for without being collected: as a zombie it keeps its pid,
        // and with it the group's id, from being reused while the rest of the group plays on.
        siginfo_t info{};
        while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        std::unique_lock lock(shared->mutex);
        while (!shared->abandoned) {
            lock.unlock();
            const bool live = ProcessGroup::hasLiveMembers(pid);
            lock.lock();
            if (!live || shared->abandoned)
                break;
            shared->wake.wait_for(lock, std::chrono::milliseconds(groupPollMilliseconds));
        }
        int status = 0;
        pid_t reaped;
        while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        shared->collected = true;
        if (reaped != pid)
            status = -1;
        if (!shared->abandoned)
            QMetaObject::invokeMethod(
                self, [self, status] { self->finish(status); }, Qt::QueuedConnection);
    }).detach();
}

ClientWatcher::~ClientWatcher() {
    const std::lock_guard lock(shared->mutex);
    shared->abandoned = true;
    shared->wake.notify_all();
}

void ClientWatcher::stop(int graceMilliseconds) {
    if (!running)
        return;
    signalGroup(SIGTERM);
    if (!escalation) {
        escalation = new QTimer(this);
        escalation->setSingleShot(true);
        connect(escalation, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
    }
    if (!escalation->isActive())
        escalation->start(graceMilliseconds);
}

void ClientWatcher::signalGroup(int number) {
    const std::lock_guard lock(shared->mutex);
    if (!shared->collected)
        ::kill(-leader, number);
}

void ClientWatcher::finish(int waitStatus) {
    running = false;
    if (escalation)
        escalation->stop();
    emit ended(waitStatus);
}
