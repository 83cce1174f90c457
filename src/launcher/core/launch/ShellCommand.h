// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

struct GameStart;

// A game start written as one POSIX shell command that makes the same start when pasted into a
// terminal: "cd FOLDER && env -i NAME=value... PROGRAM ARGUMENTS..." for a client (its whole
// environment), "cd FOLDER && PROGRAM ARGUMENTS..." for a server (which inherits the caller's).
namespace ShellCommand {

// "" when the start has no program. An argument found in `written` is put down as the shell
// text it maps to instead of its quoted value (a secret taken from a variable, say).
QString text(const GameStart &start, const QHash<QString, QString> &written = {});

}  // namespace ShellCommand
