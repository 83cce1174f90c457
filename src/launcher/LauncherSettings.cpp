// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/settings/ConfigReader.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "settings/ResolutionsPopup.h"

// Reads the configuration from the game and user folders, and fills the resolutions popup from the
// displays. Folders are looked up anew on each read, so a changed game folder is followed.
QHash<QString, QString> Launcher::readConfigFiles() {
    return ConfigReader(cwd(), userdir(), [] { return hasUserdir(); }).read();
}

QVariantList Launcher::getKeys(const QHash<QString, QString> &settings) {
    return ConfigReader::keyBindings(settings);
}

void Launcher::initResolutions() {
    if (!resolutions)
        return;
    // Filled before selecting, since the saved resolution can only be selected among entries
    // already there.
    ResolutionsPopup::fill(*resolutions, *svc.displays);
    ResolutionsPopup::select(*resolutions,
                             Preferences::standard().integerForKey(PreferenceKeys::resolution));
}

void Launcher::addResolutionsForDisplay(quint32 display) {
    if (resolutions && svc.displays)
        ResolutionsPopup::addDisplay(*resolutions, *svc.displays, display);
}
