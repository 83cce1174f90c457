// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The player name given at start-up when none is stored: the configuration's name, unless that
// is empty or the game's placeholder "unnamed", in which case the account's login name.
namespace DefaultPlayerName {

// The name to store, or none when the stored name stays as it is.
std::optional<QString> choose(const QString &storedName, const QString &configurationName,
                              const QString &loginName);

}  // namespace DefaultPlayerName
