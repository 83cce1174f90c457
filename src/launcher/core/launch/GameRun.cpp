// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameRun.h"

#include <utility>

#include "platform/process/ClientWatcher.h"

// The watcher is a child of this object, so Qt deletes it along with the run.
GameRun::GameRun(pid_t pid, QString logPath, QObject *parent)
    : QObject(parent), watcher(new ClientWatcher(pid, this)), log(std::move(logPath)) {
    // Run time counts from here, not from the process's own start.
    clock.start();
    connect(watcher, &ClientWatcher::ended, this, [this](int waitStatus) {
        GameEnd end = GameEnd::from(waitStatus, clock.elapsed());
        // GameEnd::from() cannot know of a stop, so this must be set before the signal goes out.
        end.stopped = stopAsked;
        emit ended(end);
    });
}

GameRun::~GameRun() = default;

bool GameRun::isRunning() const {
    return watcher->isRunning();
}

pid_t GameRun::processGroup() const {
    return watcher->processGroup();
}

void GameRun::stop(int graceMilliseconds) {
    // Noted before the watcher acts, so the end it causes is already marked. A stop asked after
    // the end changes nothing, and a later call cannot clear the mark.
    stopAsked = stopAsked || watcher->isRunning();
    watcher->stop(graceMilliseconds);
}
