#pragma once

#include <QHash>
#include <QString>

// The preference keys the launcher and its window use, with the type each is stored as.
namespace PreferenceKeys {

enum class Type { Integer, Boolean, Text, TextList };

inline const QHash<QString, Type> &types() {
    static const QHash<QString, Type> table{
        {QStringLiteral("resolution"), Type::Integer},
        {QStringLiteral("fullscreen"), Type::Integer},
        {QStringLiteral("fsaa"), Type::Integer},
        {QStringLiteral("shader"), Type::Integer},
        {QStringLiteral("server_maxclients"), Type::Integer},
        {QStringLiteral("userdir"), Type::Boolean},
        {QStringLiteral("name"), Type::Text},
        {QStringLiteral("advancedOptions"), Type::Text},
        {QStringLiteral("server_options"), Type::Text},
        {QStringLiteral("server_description"), Type::Text},
        {QStringLiteral("server_password"), Type::Text},
        {QStringLiteral("version"), Type::Text},
        // Ours: the servers joined lately, newest first ("host" or "host:port").
        {QStringLiteral("recentServers"), Type::TextList},
    };
    return table;
}

}  // namespace PreferenceKeys
