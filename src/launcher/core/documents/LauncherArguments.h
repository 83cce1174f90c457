// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The launcher's own command line: its options, and the files and addresses to open. Qt's own
// options (-platform, -style, …) are taken out by the application object before the arguments
// are read for anything but help and version.
namespace LauncherArguments {

struct Parsed {
    enum class Action {
        Run,           // open the operands (none: just start)
        Help,          // --help: print the help, do nothing else
        Version,       // --version: print the version, do nothing else
        BadOption,     // an option that is neither ours nor Qt's
        MissingValue,  // an option of ours given without its value (badOption names it)
    };
    Action action = Action::Run;
    QString badOption;     // with BadOption
    QStringList operands;  // with Run: files and addresses, in order
    // --game-folder DIR or --game-folder=DIR, as written (the last one given counts).
    std::optional<QString> gameFolder;
};

// `arguments` without the program name. --help and --version win wherever they stand (before a
// "--"), the first of them deciding; otherwise the first unknown option is an error. After "--"
// every argument is an operand, so a file whose name begins with '-' can be opened; "-" alone
// is an operand too.
Parsed parse(const QStringList &arguments);

}  // namespace LauncherArguments
