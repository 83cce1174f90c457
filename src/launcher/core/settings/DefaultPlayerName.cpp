// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/DefaultPlayerName.h"

// Tries the stored, configured and login names in that order. The placeholder is matched exactly,
// so "Unnamed" is kept, and the login name is returned unchecked.
std::optional<QString> DefaultPlayerName::choose(const QString &storedName,
                                                 const QString &configurationName,
                                                 const QString &loginName) {
    if (!storedName.isEmpty())
        return std::nullopt;
    if (configurationName.isEmpty() || configurationName == QLatin1String("unnamed"))
        return loginName;
    return configurationName;
}
