// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/LauncherArguments.h"

namespace LauncherArguments {

Parsed parse(const QStringList &arguments) {
    Parsed parsed;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            parsed.operands.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            return {Parsed::Action::Help, {}, {}};
        } else if (argument == QLatin1String("--version")) {
            return {Parsed::Action::Version, {}, {}};
        } else if (parsed.badOption.isNull()) {
            parsed.badOption = argument;
        }
    }
    if (!parsed.badOption.isNull())
        return {Parsed::Action::BadOption, parsed.badOption, {}};
    return parsed;
}

}  // namespace LauncherArguments
