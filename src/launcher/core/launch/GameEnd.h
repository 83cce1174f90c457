// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// How a watched game client ended: its first process's exit status or signal, and how long the
// game ran. A failure within the first seconds is a failed start.
struct GameEnd {
    static constexpr qint64 failedStartMilliseconds = 5000;

    enum class Kind { Exited, Signalled, Unknown };
    Kind kind = Kind::Unknown;
    int code = 0;  // the exit status, or the signal's number
    qint64 runMilliseconds = 0;
    bool stopped = false;  // the player asked for the end (Stop Game)

    // From a wait status as waitpid gives it (-1: it could not be collected).
    static GameEnd from(int waitStatus, qint64 runMilliseconds);

    // A non-zero exit status or a signal, unless the player stopped it; an end that could not be
    // collected is no failure.
    bool failed() const;
    bool failedStart() const { return failed() && runMilliseconds < failedStartMilliseconds; }
    // "SIGSEGV" for a signal, else empty.
    QString signalName() const;
    // "0:07", "12:34" or "1:02:03".
    static QString duration(qint64 milliseconds);
};
