// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/LauncherArguments.h"

namespace LauncherArguments {

Parsed parse(const QStringList &arguments) {
    static const QString gameFolderOption = QStringLiteral("--game-folder");
    Parsed parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!optionsEnded && argument == gameFolderOption) {
            if (i + 1 == arguments.size()) {
                if (parsed.badOption.isNull())
                    return {Parsed::Action::MissingValue, argument, {}, {}};
                continue;
            }
            parsed.gameFolder = arguments[++i];
        } else if (!optionsEnded && argument.startsWith(gameFolderOption + u'=')) {
            parsed.gameFolder = argument.mid(gameFolderOption.size() + 1);
        } else if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            parsed.operands.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            return {Parsed::Action::Help, {}, {}, {}};
        } else if (argument == QLatin1String("--version")) {
            return {Parsed::Action::Version, {}, {}, {}};
        } else if (parsed.badOption.isNull()) {
            parsed.badOption = argument;
        }
    }
    if (!parsed.badOption.isNull())
        return {Parsed::Action::BadOption, parsed.badOption, {}, {}};
    return parsed;
}

}  // namespace LauncherArguments
