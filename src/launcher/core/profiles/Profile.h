// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Preferences;

// What a profile holds: everything the Main page sets. The resolution is kept as its title
// ("1280 x 720"), since the index the live preference holds depends on the screens of the day.
struct ProfileSettings {
    QString resolution;
    int fullscreen = 0;
    int fsaa = 0;
    int shader = 0;
    QString playerName;
    QString advancedOptions;
    bool userdir = false;
    QString runThrough;
    QString environment;

    bool operator==(const ProfileSettings &) const = default;

    // The settings Play would use now: the live preferences and the resolution on show.
    static ProfileSettings live(const Preferences &preferences, const QString &resolutionTitle);
};

struct Profile {
    QString name;
    ProfileSettings settings;
};
