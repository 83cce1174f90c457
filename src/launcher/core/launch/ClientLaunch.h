// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include "core/launch/GameStart.h"
#include "platform/storage/RunLogFolder.h"

// The start of a client, from its GameStart to the spawn and its result. The client's output is
// kept in a log of its own (the launcher usually quits right after the start, and a crash
// message would be lost with its terminal). The spawn comes first: tidying the logs' folder
// waits until the client is on its way. Once the launcher is ending with a client it started,
// no other start is made.
class ClientLaunch : public QObject {
    Q_OBJECT
  public:
    // Logs go to `logFolder` (none when it is empty), the newest runs kept.
    explicit ClientLaunch(const QString &logFolder, QObject *parent = nullptr);

    // Starts the client `start` describes. False when it could not be started; the reason is
    // logged. Nothing is started once ending. A `watched` client leads a process group of its
    // own and is left for a ClientWatcher to collect (ClientStart::startWatched).
    bool launch(const GameStart &start, bool watched = false);

    // The launcher ends with the client it started: every later start is refused.
    void endWithClient() { ending = true; }
    bool endingWithClient() const { return ending; }

    static constexpr int clientRunsKept = 10;

  signals:
    // The client runs as `processId`; its output goes to `logPath` ("" when it is not kept).
    void started(qint64 processId, const QString &logPath);

  private:
    RunLogFolder logs;
    bool ending = false;
};
