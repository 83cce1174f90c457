// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/StartUpSettings.h"

#include <QFile>

#include <unistd.h>

#include "core/settings/ConfigReader.h"
#include "core/settings/DefaultPlayerName.h"
#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/UserFolderMode.h"
#include "core/settings/VersionUpgrade.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"

namespace StartUpSettings {

Settled settle(Preferences &preferences, const Bundle &bundle, const QString &gameFolder,
               const std::optional<QString> &userFolder, const QString &loginName) {
    Settled settled;
    settled.fileRoles =
        FileRoles::fromDocumentTypes(bundle.objectForInfoDictionaryKey("CFBundleDocumentTypes"));

    // Has to come before the read below: on a version change it renames the user folder's
    // config.cfg, and a read from that folder then falls back to the game folder's
    // data/defaults.cfg.
    VersionUpgrade::check(
        preferences, bundle.objectForInfoDictionaryKey("CFBundleVersion").toString(), userFolder);

    // The callback looks the preference up at each call, so the reader sees its current value, not
    // a copy taken earlier.
    const ConfigReader::Settings settings = ConfigReader(gameFolder, userFolder, [&preferences] {
                                                return UserFolderMode::isOn(preferences);
                                            }).read();
    // An entry "editbind.x" becomes key "x" with mode "edit"; a plain "bind.x" gets an empty mode.
    settled.keyBindings = ConfigReader::keyBindings(settings);

    // A stored name that is not text arrives here as "", just like a missing one.
    if (const auto name =
            DefaultPlayerName::choose(nonNullStringForKey(preferences, PreferenceKeys::name),
                                      settings.value("name"), loginName))
        preferences.setString(PreferenceKeys::name, *name);

    if (::access(QFile::encodeName(gameFolder).constData(), W_OK) != 0)
        preferences.setBool(PreferenceKeys::userdir, true);
    return settled;
}

}  // namespace StartUpSettings
