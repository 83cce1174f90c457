// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The console line that says how a server ended, from its wait status: `exited` with %1 the exit
// code, `signalled` with %1 the signal's number and %2 its name ("SIGKILL"), or `notStarted`
// with %1 the code when the program could not be run. Empty when the status says none of these
// (it could not be collected).
namespace ServerEndLine {

QString text(int waitStatus, const QString &exited, const QString &signalled,
             const QString &notStarted);

// The codes a start ends with when its program could not be run, as shells have them: 127, no
// such program; 126, there is one but it cannot be run.
bool isNotStarted(int waitStatus);

// "SIGTERM" for 15; "SIG" and the number for one the system has no name for.
QString signalName(int number);

}  // namespace ServerEndLine
