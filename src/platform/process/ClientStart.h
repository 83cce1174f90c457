// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Starts a program the launcher does not supervise: exactly the given arguments (the program's
// own path as its name) and environment, in the given working directory, with default signal
// dispositions, an empty signal mask and no descriptor of the launcher's but the standard three.
// The call returns once the program image has been replaced, or with the reason it could not be.
// The program outlives the launcher; while the launcher runs, a thread of its own collects the
// program's exit so it never lingers as a zombie.
namespace ClientStart {

// `environment` holds "NAME=value" entries and replaces the launcher's own entirely.
// `output`, when not -1, becomes the program's standard output and error (its standard input
// stays the launcher's); the caller keeps and closes its own descriptor.
// Returns 0 on success, with the program's process id in `startedPid` when given, else the errno
// value of the step that failed (working directory, process creation or exec).
int start(const QString &program, const QStringList &arguments,
          const QList<QByteArray> &environment, const QString &workingDirectory, int output = -1,
          pid_t *startedPid = nullptr);

struct Started {
    int error = 0;   // as start's result
    pid_t pid = -1;  // the program, leader of a process group of its own (its id is the group's)
};
// As start, for a program the launcher watches: it leads a process group of its own, so that
// everything it starts can be watched and stopped together; its standard input is /dev/null (a
// background group reading the terminal would be stopped); and nothing collects its exit: the
// caller hands the pid to a ClientWatcher, which does.
Started startWatched(const QString &program, const QStringList &arguments,
                     const QList<QByteArray> &environment, const QString &workingDirectory,
                     int output = -1);
}  // namespace ClientStart
