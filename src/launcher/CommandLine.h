// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/desktop/OpenRequests.h"

// What the launcher answers on its terminal by itself: the help and the version on standard
// output, an unknown option and each argument that names nothing to open on standard error. The
// texts come from the bundle's strings table; the program is named as it was invoked.
namespace CommandLine {

// Before the application object exists (so without a display): --help or --version print their
// text and give the exit code 0. `arguments` holds the program name first.
std::optional<int> answerAlone(const QStringList &arguments);

// Once Qt has taken its own options out: an unknown option prints a short usage and gives 2;
// otherwise the files and addresses to open, each argument that names none reported.
struct Operands {
    std::optional<int> exitCode;
    QList<OpenRequests::Request> requests;
    // --game-folder's folder made absolute (empty when given empty), for the game folder search;
    // a folder that holds no game is reported on standard error.
    std::optional<QString> gameFolder;
};
Operands read(const QStringList &arguments, const QString &workingDirectory);

}  // namespace CommandLine
