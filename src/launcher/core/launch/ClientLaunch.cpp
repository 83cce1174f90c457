// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ClientLaunch.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>

#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/process/ClientStart.h"

// Starts a client with its output going to a fresh log, and announces it by signal or logs why it
// failed. A launch is refused first if the launcher is ending or no program is known; then come
// the log, the spawn, and the tidying. A log that cannot be opened does not stop the game.
ClientLaunch::ClientLaunch(const QString &logFolder, QObject *parent)
    : QObject(parent), logs(logFolder, clientRunsKept) {}

bool ClientLaunch::launch(const GameStart &start, bool watched) {
    if (ending)
        return false;
    if (!start.program) {
        qCWarning(launcherLog).noquote()
            << "The game could not be started: no game executable:" << qt_error_string(ENOENT);
        return false;
    }
    const RunLogFolder::Opened log = logs.createUntidied(QDateTime::currentDateTime());
    pid_t pid = -1;
    // Zero means started, for both ways of spawning; the log's own error is kept apart from it.
    int error = 0;
    if (watched) {
        const ClientStart::Started spawned =
            ClientStart::startWatched(*start.program, start.arguments, start.environment,
                                      start.workingDirectory, log.descriptor);
        error = spawned.error;
        pid = spawned.pid;
    } else {
        error = ClientStart::start(*start.program, start.arguments, start.environment,
                                   start.workingDirectory, log.descriptor, &pid);
    }
    // The launcher closes its descriptor whether or not the start succeeded, or each launch would
    // leave one open.
    if (log.descriptor >= 0) {
        ::close(log.descriptor);
        // No client will write to this log, so a failed start leaves no file behind.
        if (error != 0)
            ::unlink(QFile::encodeName(log.path).constData());
    }
    if (error != 0) {
        qCWarning(launcherLog).noquote()
            << "The game could not be started:" << *start.program << ":" << qt_error_string(error);
        return false;
    }
    // The client is on its way; what is left need not have kept it waiting.
    if (log.descriptor < 0)
        qCWarning(launcherLog) << "the client's output is not kept in" << logs.path() << ":"
                               << log.error;
    else
        logs.tidy();
    emit started(pid, log.path);
    return true;
}
