// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The console line that says how a server ended, from its wait status: `exited` with %1 the exit
// code, or `signalled` with %1 the signal's number and %2 its name ("SIGKILL"). Empty when the
// status says neither (it could not be collected).
namespace ServerEndLine {

QString text(int waitStatus, const QString &exited, const QString &signalled);

// "SIGTERM" for 15; "SIG" and the number for one the system has no name for.
QString signalName(int number);

}  // namespace ServerEndLine
