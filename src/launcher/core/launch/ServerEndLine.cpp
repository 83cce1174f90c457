// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ServerEndLine.h"

#include <string.h>
#include <sys/wait.h>

// The sign is tested first, as -1 is no real status. A program that ran and itself returned 126 or
// 127 cannot be told apart from one that never started.
bool ServerEndLine::isNotStarted(int waitStatus) {
    return waitStatus >= 0 && WIFEXITED(waitStatus) &&
           (WEXITSTATUS(waitStatus) == 126 || WEXITSTATUS(waitStatus) == 127);
}

QString ServerEndLine::text(int waitStatus, const QString &exited, const QString &signalled,
                            const QString &notStarted) {
    if (waitStatus < 0)
        return {};
    // Has to precede the plain exit test, which these codes would pass too.
    if (isNotStarted(waitStatus))
        return notStarted.arg(WEXITSTATUS(waitStatus));
    if (WIFEXITED(waitStatus))
        return exited.arg(WEXITSTATUS(waitStatus));
    // arg() fills the lowest numbered place left, so the number must be given before the name.
    if (WIFSIGNALED(waitStatus))
        return signalled.arg(WTERMSIG(waitStatus)).arg(signalName(WTERMSIG(waitStatus)));
    return {};
}

QString ServerEndLine::signalName(int number) {
    // The abbreviation comes without its prefix ("TERM"), and is null for a number with no name.
    const char *abbreviation = sigabbrev_np(number);
    return QStringLiteral("SIG") +
           (abbreviation ? QString::fromLatin1(abbreviation) : QString::number(number));
}
