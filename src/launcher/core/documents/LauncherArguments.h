// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The launcher's own command line: its options, and the files and addresses to open. Qt's own
// options (-platform, -style, …) are known here too, so that the whole command line is judged
// before the application object exists, with no display needed.
namespace LauncherArguments {

struct Parsed {
    enum class Action {
        Run,        // open the operands (none: just start)
        Help,       // --help: print the help, do nothing else
        Version,    // --version: print the version, do nothing else
        BadOption,  // an option that is neither ours nor Qt's
    };
    Action action = Action::Run;
    QString badOption;     // with BadOption
    QStringList operands;  // with Run: files and addresses, in order
    // Qt's options that were given, by their one-dash name ("platform", "display"), with the
    // value each took ("" for a flag such as -reverse). The last one given wins, as in Qt.
    QHash<QString, QString> qtOptions;
};

// `arguments` without the program name. --help and --version win wherever they stand (before a
// "--"), the first of them deciding; otherwise the first unknown option is an error. Qt's
// options are passed over with their values. After "--" every argument is an operand, so a
// file whose name begins with '-' can be opened; "-" alone is an operand too.
Parsed parse(const QStringList &arguments);

}  // namespace LauncherArguments
