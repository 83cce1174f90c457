// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameEnd.h"

#include <sys/wait.h>

#include "core/launch/ServerEndLine.h"

// The negative case must go first: the wait macros would read meaning into the bits of -1. Such an
// end stays Unknown with code 0, but keeps its run time.
GameEnd GameEnd::from(int waitStatus, qint64 runMilliseconds) {
    GameEnd end;
    end.runMilliseconds = runMilliseconds;
    if (waitStatus < 0)
        return end;
    if (WIFEXITED(waitStatus)) {
        end.kind = Kind::Exited;
        end.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        end.kind = Kind::Signalled;
        end.code = WTERMSIG(waitStatus);
    }
    return end;
}

bool GameEnd::failed() const {
    // A stopped game usually ends by a signal, so `stopped` has to outweigh both the signal and
    // the exit status.
    return !stopped && (kind == Kind::Signalled || (kind == Kind::Exited && code != 0));
}

QString GameEnd::signalName() const {
    return kind == Kind::Signalled ? ServerEndLine::signalName(code) : QString();
}

QString GameEnd::duration(qint64 milliseconds) {
    // A negative time counts as zero, and part seconds are dropped: 7999 ms shows as 0:07.
    const qint64 seconds = qMax<qint64>(milliseconds, 0) / 1000;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // 3723 seconds give 1:02:03. Only the fields after the first are padded to two digits.
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(two(seconds / 60 % 60))
            .arg(two(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}
