// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The servers joined lately, newest first, each as "host" or "host:port" with the host checked by
// the game-address rule and no longer than a DNS name (253 characters). What is stored is outside
// data: it is read back entry by entry, and an entry that is no text or no usable address is left
// out.
namespace RecentServers {

inline constexpr int capacity = 10;

// The entry for what the user typed ("host" or "host:port", blanks around it ignored); none when
// it is not one.
std::optional<QString> entry(const QString &typed);
// The entry of a game address (vantamere://host[:port]); none when its host is not usable.
std::optional<QString> entryOfAddress(const QString &address);
// The game address that joins `entry`.
QString address(const QString &entry);

// The list a stored value holds: a list of texts, or one text (a one-entry list reads back so),
// its entries separated by commas. Entries that are no text, not usable or repeated are left
// out; at most `capacity` are kept.
QStringList fromStored(const QVariant &stored);

// Why what the user typed is no entry, for the one line that says so.
enum class Refusal {
    None,            // an entry, or nothing typed yet
    AddressLiteral,  // an IPv6 address ("::1", "[::1]:28785"): the game takes names and IPv4 only
    Port,            // a host with a port that is no number from 1 to 65535
    Host,            // anything else
};
Refusal refusal(const QString &typed);

// The list with `entry` first and no other copy of it, cut to `capacity`.
QStringList withJoined(const QStringList &list, const QString &entry);
QStringList without(const QStringList &list, const QString &entry);

}  // namespace RecentServers
