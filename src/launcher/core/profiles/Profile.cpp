// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiles/Profile.h"

#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/UserFolderMode.h"
#include "platform/storage/Preferences.h"

// The resolution comes from the caller because the preferences hold only its index, while the user
// folder setting is asked of UserFolderMode rather than read from its key. The result has the same
// form as a saved profile's settings, so operator== can compare the two.
ProfileSettings ProfileSettings::live(const Preferences &prefs, const QString &resolutionTitle) {
    ProfileSettings s;
    s.resolution = resolutionTitle;
    s.fullscreen = prefs.integerForKey(PreferenceKeys::fullscreen);
    s.fsaa = prefs.integerForKey(PreferenceKeys::fsaa);
    s.shader = prefs.integerForKey(PreferenceKeys::shader);
    s.playerName = nonNullStringForKey(prefs, PreferenceKeys::name);
    s.advancedOptions = nonNullStringForKey(prefs, PreferenceKeys::advancedOptions);
    s.userdir = UserFolderMode::isOn(prefs);
    s.runThrough = nonNullStringForKey(prefs, PreferenceKeys::runThrough);
    s.environment = nonNullStringForKey(prefs, PreferenceKeys::environment);
    return s;
}
