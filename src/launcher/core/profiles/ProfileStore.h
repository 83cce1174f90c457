// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/profiles/Profile.h"

class Preferences;

// The player's saved profiles, kept in the preferences beside the live keys Play reads:
//
//   profile=Laptop                   the chosen one; missing or empty: Default
//   [profiles]
//   default="resolution=1024 x 768", "fullscreen=1", …   Default's settings
//   1="name=Laptop", "resolution=1280 x 720", "fullscreen=0", "fsaa=2", "shader=1",
//     "playerName=Sam", "advancedOptions=", "userdir=false", "runThrough=gamemoderun",
//     "environment=DRI_PRIME=1\nMANGOHUD=1"
//   2=…
//
// Each profile is one list of field=value texts under a number of its own, in the order shown.
// Reading never fails: an entry that is no list of fields or names no valid profile is left
// out, a field with a value of the wrong kind reads as its default, an unknown field is
// skipped, each with a warning; the other profiles and settings stay as they are.
class ProfileStore {
  public:
    static constexpr int maxProfiles = 50;

    explicit ProfileStore(Preferences &preferences) : prefs(preferences) {}

    QList<Profile> profiles() const;
    QStringList names() const;
    std::optional<Profile> find(const QString &name) const;  // names compared ignoring case

    // Adds the profile, or replaces the one of that name. False when the name is not valid or
    // there are maxProfiles already.
    bool save(const Profile &profile);
    bool rename(const QString &from, const QString &to);
    void remove(const QString &name);

    // The chosen profile's name; none for Default (also when the stored name is no profile).
    std::optional<QString> chosen() const;
    // The chosen profile among `saved` (what profiles() gave), read once for several questions.
    std::optional<Profile> chosenAmong(const QList<Profile> &saved) const;
    void setChosen(const std::optional<QString> &name);

    // Default's own settings, none until it was left for the first time.
    std::optional<ProfileSettings> defaultSettings() const;
    void setDefaultSettings(const ProfileSettings &settings);

    // One profile as stored, and back; `where` names the entry in warnings.
    static QStringList encode(const std::optional<QString> &name, const ProfileSettings &settings);
    static std::optional<Profile> decode(const QVariant &stored, const QString &where,
                                         bool named = true);

  private:
    void write(const QList<Profile> &list);
    Preferences &prefs;
};
