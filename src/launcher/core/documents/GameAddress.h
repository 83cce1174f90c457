// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The host of a game address such as "vantamere://host:port", as the user wrote it, when it is a
// plain name the game can be told to connect to.
namespace GameAddress {

// None when the address is not "scheme://authority…", has no host, or its host holds anything
// but ASCII letters, digits, '.' and '-'. The host is taken from the address's own text, before
// any international-name conversion or case folding; user, port (whatever it holds), path, query
// and fragment are left out.
std::optional<QString> host(const QString &address);
// The play request that has the game connect to the address's host; none when host() gives none.
std::optional<QString> playRequest(const QString &address);

}  // namespace GameAddress
