// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <QLatin1String>

#include "platform/storage/PreferenceType.h"

// Every preference key the launcher and its window use, with the type each is stored as. The
// names are the preference file's own: stored files and the window description rely on them.
namespace PreferenceKeys {

struct Key {
    QLatin1String name;
    PreferenceType type;

    operator QString() const { return name; }
};

inline constexpr Key resolution{QLatin1String("resolution"), PreferenceType::Integer};
inline constexpr Key fullscreen{QLatin1String("fullscreen"), PreferenceType::Integer};
inline constexpr Key fsaa{QLatin1String("fsaa"), PreferenceType::Integer};
inline constexpr Key shader{QLatin1String("shader"), PreferenceType::Integer};
inline constexpr Key serverMaxClients{QLatin1String("server_maxclients"), PreferenceType::Integer};
inline constexpr Key userdir{QLatin1String("userdir"), PreferenceType::Boolean};
inline constexpr Key name{QLatin1String("name"), PreferenceType::Text};
inline constexpr Key advancedOptions{QLatin1String("advancedOptions"), PreferenceType::Text};
inline constexpr Key serverOptions{QLatin1String("server_options"), PreferenceType::Text};
inline constexpr Key serverDescription{QLatin1String("server_description"), PreferenceType::Text};
inline constexpr Key serverPassword{QLatin1String("server_password"), PreferenceType::Text};
inline constexpr Key version{QLatin1String("version"), PreferenceType::Text};
// Ours: the servers joined lately, newest first ("host" or "host:port").
inline constexpr Key recentServers{QLatin1String("recentServers"), PreferenceType::TextList};
// Ours: the game folder the player chose when none was found.
inline constexpr Key gameFolder{QLatin1String("gameFolder"), PreferenceType::Text};

// Ours: the command the client is started through, and its extra environment (NAME=value lines).
inline constexpr Key runThrough{QLatin1String("runThrough"), PreferenceType::Text};
inline constexpr Key environment{QLatin1String("environment"), PreferenceType::Text};
// Ours: the chosen profile's name ("" or missing: Default). The profiles themselves are kept
// under "profiles/<n>" and "profiles/default" (ProfileStore).
inline constexpr Key profile{QLatin1String("profile"), PreferenceType::Text};
// Ours: what the launcher does once the game has started (AfterPlayChoice: 0 quit, 1 stay open,
// 2 hide until the game ends), and whether it shows an icon in the tray.
inline constexpr Key afterPlay{QLatin1String("afterPlay"), PreferenceType::Integer};
inline constexpr Key showInTray{QLatin1String("showInTray"), PreferenceType::Boolean};

inline constexpr Key all[] = {resolution,       fullscreen,        fsaa,           shader,
                              serverMaxClients, userdir,           name,           advancedOptions,
                              serverOptions,    serverDescription, serverPassword, version,
                              recentServers,    runThrough,        environment,    profile,
                              gameFolder,       afterPlay,         showInTray};

// The type of every key by name, for the window binder.
inline QHash<QString, PreferenceType> types() {
    QHash<QString, PreferenceType> table;
    for (const Key &key : all)
        table.insert(key.name, key.type);
    return table;
}

}  // namespace PreferenceKeys
