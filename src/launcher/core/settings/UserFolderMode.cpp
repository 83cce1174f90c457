// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/UserFolderMode.h"

#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"

namespace UserFolderMode {

// Looks the preference up afresh at each call and keeps no copy, so callers see the present
// setting.
bool isOn(const Preferences &preferences) {
    return preferences.boolForKey(PreferenceKeys::userdir);
}

}  // namespace UserFolderMode
