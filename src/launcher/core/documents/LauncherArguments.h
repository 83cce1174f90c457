// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The launcher arguments: its options, and the files and addresses to open. Qt's own options
// (-platform, -style, …) are known here too, so that all of them are judged before the application
// object exists, with no display needed.
namespace LauncherArguments {

struct Parsed {
    enum class Action {
        Run,           // open the operands (none: just start)
        Help,          // --help: print the help, do nothing else
        Version,       // --version: print the version, do nothing else
        BadOption,     // an option that is neither ours nor Qt's
        MissingValue,  // --game-folder without its folder (badOption names it)
    };
    Action action = Action::Run;
    QString badOption;     // with BadOption
    QStringList operands;  // with Run: files and addresses, in order
    // Qt's options that were given, by their one-dash name ("platform", "display"), with the
    // value each took ("" for a flag such as -reverse). The last one given wins, as in Qt.
    QHash<QString, QString> qtOptions;
    // --profile NAME (or --profile=NAME): start with that profile chosen; the last one counts.
    std::optional<QString> profile;
    bool play = false;  // --play: play at once with the chosen profile
    // --game-folder DIR (or --game-folder=DIR), as written; the last one counts.
    std::optional<QString> gameFolder;
};

// `arguments` without the program name. --help and --version win wherever they stand (before a
// "--"), the first of them deciding; otherwise the first unknown option is an error. Qt's
// options are passed over with their values. After "--" every argument is an operand, so a
// file whose name begins with '-' can be opened; "-" alone is an operand too. --profile
// without a name is a bad option.
Parsed parse(const QStringList &arguments);

// `arguments` (without the program name) with each "--profile NAME" and "--game-folder DIR"
// before a "--" written as one word ("--profile=NAME"), for Qt to read: Qt takes a word such as
// -reverse or -style for its own wherever it stands, also where it is the value of ours.
QStringList joinValues(const QStringList &arguments);

}  // namespace LauncherArguments
