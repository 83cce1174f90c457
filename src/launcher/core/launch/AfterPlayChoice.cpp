// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/AfterPlayChoice.h"

#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"

// Maps the stored integer through a switch, not a cast, so that a number outside the enum becomes
// Quit and not a value without a name.
AfterPlayChoice AfterPlayChoices::read(const Preferences &preferences) {
    switch (preferences.integerForKey(PreferenceKeys::afterPlay)) {
        case int(AfterPlayChoice::StayOpen):
            return AfterPlayChoice::StayOpen;
        case int(AfterPlayChoice::HideUntilEnd):
            return AfterPlayChoice::HideUntilEnd;
        default:
            return AfterPlayChoice::Quit;
    }
}
