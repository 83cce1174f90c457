// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/LauncherArguments.h"

namespace LauncherArguments {

Parsed parse(const QStringList &arguments) {
    Parsed parsed;
    bool optionsEnded = false;
    const QString profileOption = QStringLiteral("--profile");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded && argument == profileOption && i + 1 < arguments.size()) {
            parsed.profile = arguments.at(++i);
        } else if (!optionsEnded && argument.startsWith(profileOption + u'=')) {
            parsed.profile = argument.mid(profileOption.size() + 1);
        } else if (!optionsEnded && argument == QLatin1String("--play")) {
            parsed.play = true;
        } else if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            parsed.operands.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            return {Parsed::Action::Help, {}, {}, {}, false};
        } else if (argument == QLatin1String("--version")) {
            return {Parsed::Action::Version, {}, {}, {}, false};
        } else if (parsed.badOption.isNull()) {
            parsed.badOption = argument;
        }
    }
    if (!parsed.badOption.isNull())
        return {Parsed::Action::BadOption, parsed.badOption, {}, {}, false};
    return parsed;
}

}  // namespace LauncherArguments
