// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameArguments.h"

#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/UserFolderMode.h"
#include "platform/storage/Preferences.h"

namespace GameArguments {

// `resolutionTitle` is left unset for the caller to fill in; until then client() gives no size.
// `userFolder` is stored whatever the mode says, and client() passes it on only when the mode is
// on as well.
ClientSettings ClientSettings::read(const Preferences &preferences,
                                    std::optional<QString> userFolder) {
    ClientSettings s;
    s.fullscreen = preferences.integerForKey(PreferenceKeys::fullscreen);
    s.fsaa = preferences.integerForKey(PreferenceKeys::fsaa);
    s.shader = preferences.integerForKey(PreferenceKeys::shader);
    s.userFolderMode = UserFolderMode::isOn(preferences);
    s.userFolder = std::move(userFolder);
    s.name = nonNullStringForKey(preferences, PreferenceKeys::name);
    s.advancedOptions = nonNullStringForKey(preferences, PreferenceKeys::advancedOptions);
    return s;
}

ServerSettings ServerSettings::read(const Preferences &preferences,
                                    std::optional<QString> userFolder) {
    ServerSettings s;
    s.options = nonNullStringForKey(preferences, PreferenceKeys::serverOptions);
    s.description = nonNullStringForKey(preferences, PreferenceKeys::serverDescription);
    s.password = nonNullStringForKey(preferences, PreferenceKeys::serverPassword);
    s.maxClients = preferences.integerForKey(PreferenceKeys::serverMaxClients);
    s.userFolderMode = UserFolderMode::isOn(preferences);
    s.userFolder = std::move(userFolder);
    return s;
}

// Quotes have no meaning here: `-x "a b"` becomes the three pieces `-x`, `"a` and `b"`.
QStringList splitOptions(const QString &text) {
    return text.split(u' ', Qt::SkipEmptyParts);
}

// Each element of the result is one whole argument, so a value holding spaces needs no quoting
// here. Commands gather in `script` and go out together in a single -x argument.
QStringList client(const ClientSettings &s, const std::optional<QString> &request) {
    QStringList v;
    // Without a usable size the game picks its own rather than getting empty values.
    if (s.resolutionTitle) {
        // "1920 x 1080" gives -w1920 and -h1080. A title without that exact separator stays in one
        // piece and adds neither.
        const QStringList size = s.resolutionTitle->split(QStringLiteral(" x "));
        if (size.size() >= 2) {
            v << QStringLiteral("-w") + size.at(0) << QStringLiteral("-h") + size.at(1);
        }
    }
    v << QStringLiteral("-z32");
    // Only 0 adds -t; any other stored number leaves it out.
    if (s.fullscreen == 0)
        v << QStringLiteral("-t");
    v << QStringLiteral("-a%1").arg(s.fsaa) << QStringLiteral("-f%1").arg(s.shader);
    if (s.userFolderMode && s.userFolder)
        v << QStringLiteral("-q") + *s.userFolder;

    // The name sits inside double quotes in a game command: a quote in it would end the quoting
    // and let the rest of the name run as commands.
    QString name = s.name;
    name.remove(u'"');
    // The name command comes first, so a requested command follows it: -xname "Ann";COMMAND.
    QStringList script{QStringLiteral("name \"%1\"").arg(name)};
    if (request) {
        if (*request == QLatin1String("-rpg")) {
            // This request drops the name command too, leaving the script empty, so no -x is added
            // below.
            script.clear();
            v << QStringLiteral("-grpg");
        } else if (request->startsWith(QLatin1String("-x"))) {
            // The request's own -x is cut off, since the joined script gets one prefix for all its
            // commands.
            script << request->mid(2);
        } else {
            v << QStringLiteral("-l") + *request;
        }
    }
    if (!script.isEmpty())
        v << QStringLiteral("-x") + script.join(u';');
    // These come after all that the settings gave. A piece that is exactly "-d" makes
    // GameStart::describe() treat the whole vector as a server's.
    v << splitOptions(s.advancedOptions);
    return v;
}

// GameStart::describe() tells a server from a client by this -d, so it must stay an element of its
// own.
QStringList server(const ServerSettings &s) {
    QStringList v{QStringLiteral("-d")};
    // Only the options are split at spaces; the description and password below each stay one
    // argument, spaces included.
    v << splitOptions(s.options);
    if (!s.description.isEmpty())
        v << QStringLiteral("-n") + s.description;
    if (!s.password.isEmpty())
        v << QStringLiteral("-p") + s.password;
    // Zero or a negative number leaves the argument out.
    if (s.maxClients > 0)
        v << QStringLiteral("-c%1").arg(s.maxClients);
    if (s.userFolderMode && s.userFolder)
        v << QStringLiteral("-q") + *s.userFolder;
    return v;
}

}  // namespace GameArguments
