// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/LauncherArguments.h"

#include <array>
#include <string_view>

namespace LauncherArguments {

namespace {

// Qt 6's own options as its application object takes them out (QGuiApplication, QApplication
// and the X11 platform plugin): with one dash or two, the value in the next argument, or for a
// few of them after '='.
constexpr std::array<std::string_view, 16> qtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title",  "icon",
    "visual"};
// These take no value, so the argument after one is judged on its own.
constexpr std::array<std::string_view, 5> qtFlags = {"reverse", "widgetcount", "testability",
                                                     "nograb", "dograb"};
// Only these accept the "=" form: "-style=fusion" is known, while "-platform=xcb" matches no table
// and ends as a bad option. "qmljsdebugger" is known in this form alone.
constexpr std::array<std::string_view, 3> qtOptionsWithAssignedValue = {"style", "stylesheet",
                                                                        "qmljsdebugger"};

// Whole names are compared, case included. A character outside Latin-1 turns into '?', which no
// table name holds, so such a name cannot match by accident.
bool isOneOf(const QString &name, auto &names) {
    const QByteArray latin = name.toLatin1();
    for (std::string_view candidate : names)
        if (candidate == std::string_view(latin.constData(), size_t(latin.size())))
            return true;
    return false;
}

}  // namespace

// One pass from left to right, each branch using up its argument and, where it takes one, the
// value after it. Help, version and a missing folder return at once; an unknown option is only
// noted, so that a later --help still wins.
Parsed parse(const QStringList &arguments) {
    Parsed parsed;
    bool optionsEnded = false;
    const QString profileOption = QStringLiteral("--profile");
    const QString gameFolderOption = QStringLiteral("--game-folder");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The next argument is the name whatever it looks like: "--profile --help" chooses a
        // profile called "--help". As the last argument it fails this test and falls through to
        // the unknown options.
        if (!optionsEnded && argument == profileOption && i + 1 < arguments.size()) {
            parsed.profile = arguments.at(++i);
            continue;
        }
        if (!optionsEnded && argument.startsWith(profileOption + u'=')) {
            parsed.profile = argument.mid(profileOption.size() + 1);
            continue;
        }
        if (!optionsEnded && argument == gameFolderOption) {
            if (i + 1 == arguments.size()) {
                // An unknown option met earlier takes precedence, and is reported after the loop.
                if (parsed.badOption.isNull())
                    return {Parsed::Action::MissingValue, argument, {}, {}, {}, false, {}};
                continue;
            }
            parsed.gameFolder = arguments.at(++i);
            continue;
        }
        if (!optionsEnded && argument.startsWith(gameFolderOption + u'=')) {
            parsed.gameFolder = argument.mid(gameFolderOption.size() + 1);
            continue;
        }
        if (!optionsEnded && argument == QLatin1String("--play")) {
            parsed.play = true;
            continue;
        }
        // Must come before the tests below: once "--" has been seen, even "--help" or a second
        // "--" is an operand.
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
            parsed.operands.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {Parsed::Action::Help, {}, {}, {}, {}, false, {}};
        if (argument == QLatin1String("--version"))
            return {Parsed::Action::Version, {}, {}, {}, {}, false, {}};

        // Qt reads "--style" as "-style".
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        if (equals > 0 && isOneOf(name.left(equals), qtOptionsWithAssignedValue)) {
            parsed.qtOptions.insert(name.left(equals), name.mid(equals + 1));
        } else if (isOneOf(name, qtOptionsWithValue)) {
            // Stepping over the value keeps it from being read as an operand or option of its own.
            // A value missing at the end is stored as a null string, and left to the caller.
            parsed.qtOptions.insert(name, i + 1 < arguments.size() ? arguments.at(++i) : QString());
        } else if (isOneOf(name, qtFlags)) {
            parsed.qtOptions.insert(name, QString());
        } else if (parsed.badOption.isNull()) {
            // The first unknown option is the one reported.
            parsed.badOption = argument;
        }
    }
    if (!parsed.badOption.isNull())
        return {Parsed::Action::BadOption, parsed.badOption, {}, parsed.qtOptions, {}, false, {}};
    return parsed;
}

// Walks the arguments as parse does, so both agree on what is a value: "--profile -reverse a"
// becomes "--profile=-reverse" and "a".
QStringList joinValues(const QStringList &arguments) {
    const QStringList withValue{QStringLiteral("--profile"), QStringLiteral("--game-folder")};
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            out += arguments.mid(i);
            break;
        }
        // A value of "--" is joined here and so does not end the options. An option standing last
        // has nothing to join and stays as it is.
        if (withValue.contains(argument) && i + 1 < arguments.size())
            out.append(argument + u'=' + arguments.at(++i));
        else
            out.append(argument);
    }
    return out;
}

}  // namespace LauncherArguments
