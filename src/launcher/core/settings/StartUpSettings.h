// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "core/catalogue/FileRoles.h"

class Bundle;
class Preferences;

// What start-up settles before the window is filled, in this order: the file-role table from the
// bundle's document types, the version upgrade (the old configuration set aside), the game's
// configuration read, the player's name when none is stored, and the switch to the user folder
// when the game folder cannot be written (a missing one cannot either). The configuration is read
// before that switch, so that a game folder that is not writable still gives its own on this
// start; the switch is only ever turned on here.
namespace StartUpSettings {

struct Settled {
    FileRoles::Table fileRoles;
    // The key binding records of the configuration read, for the Keys page.
    QVariantList keyBindings;
};

Settled settle(Preferences &preferences, const Bundle &bundle, const QString &gameFolder,
               const std::optional<QString> &userFolder, const QString &loginName);

}  // namespace StartUpSettings
