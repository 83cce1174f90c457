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
namespace ArgumentAnswers {

// Before the application object exists, so anywhere, with a display or none: --help or
// --version print their text and give 0; an unknown option prints a short usage and gives 2;
// with no display to open the window on, one line says so and gives 1. `arguments` holds the
// program name first. Otherwise none: the launcher starts.
std::optional<int> answerAlone(const QStringList &arguments);

// Once the application object exists: the files and addresses to open, each argument that
// names none reported.
QList<OpenRequests::Request> read(const QStringList &arguments, const QString &workingDirectory);

// Once the application object exists: --game-folder's folder made absolute (empty when given
// empty), for the game folder search; it and VANTAMERE_GAME_DIR each get a line on standard
// error when they name no folder that holds the game.
std::optional<QString> gameFolder(const QStringList &arguments, const QString &workingDirectory);

// One line on standard error: why --play (or --profile) is not followed. `key` is the strings
// table's text, filled with the program's name and `detail`.
void warn(const QStringList &arguments, const char *key, const QString &detail);

}  // namespace ArgumentAnswers
