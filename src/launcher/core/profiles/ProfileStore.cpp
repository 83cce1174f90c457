// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiles/ProfileStore.h"

#include <QMutex>
#include <QSet>

#include "core/profiles/ProfileName.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/Preferences.h"

namespace {

const QString section = QStringLiteral("profiles/");

QString keyOf(int number) {
    return section + QString::number(number);
}

// The keys of every slot, in order: made once, as the profiles are read at every setting changed.
const QStringList &slotKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (int number = 1; number <= ProfileStore::maxProfiles; ++number)
            out.append(keyOf(number));
        return out;
    }();
    return keys;
}

// Shares the prefix of the numbered slots but is not one of slotKeys(), so write() neither
// renumbers nor removes it.
QString defaultKey() {
    return section + QStringLiteral("default");
}

// What is wrong in a stored entry, said the first time that entry is read as it stands: the
// profiles are read again at every change of a setting, and a hand-edited entry would otherwise
// be told of at each keystroke. `entry` is where it is and what it holds.
void tellOnce(const QString &entry, const QStringList &problems) {
    if (problems.isEmpty())
        return;
    // Both are shared by the whole process and last as long as it does, hence the lock around
    // them.
    static QMutex mutex;
    static QSet<QString> told;
    {
        // Held just for the look-up and the insert, and released before anything goes to the log.
        const QMutexLocker lock(&mutex);
        // The key includes what the entry holds, so an entry edited and still wrong is told of
        // again.
        if (told.contains(entry))
            return;
        told.insert(entry);
    }
    for (const QString &problem : problems)
        qCWarning(launcherLog).noquote() << problem;
}

// The whole text must be a number, blanks around it aside: " 2 " gives 2, while "2x", an empty
// text or a value too large for an int gives none.
std::optional<int> integerOf(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Accepts 1 and 0 and any letter case for the sake of hand-edited entries; encode() itself writes
// just true or false.
std::optional<bool> booleanOf(const QString &text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

}  // namespace

// Without a name this is the form of Default's settings. Values go in unescaped after the "=",
// which works because decode() splits each field at its first "=" and keeps the rest as it is. A
// field added here needs its branch in decode() too, or it is read back as unknown.
QStringList ProfileStore::encode(const std::optional<QString> &name, const ProfileSettings &s) {
    QStringList out;
    if (name)
        out << QStringLiteral("name=") + *name;
    out << QStringLiteral("resolution=") + s.resolution
        << QStringLiteral("fullscreen=") + QString::number(s.fullscreen)
        << QStringLiteral("fsaa=") + QString::number(s.fsaa)
        << QStringLiteral("shader=") + QString::number(s.shader)
        << QStringLiteral("playerName=") + s.playerName
        << QStringLiteral("advancedOptions=") + s.advancedOptions
        << QStringLiteral("userdir=") +
               (s.userdir ? QStringLiteral("true") : QStringLiteral("false"))
        << QStringLiteral("runThrough=") + s.runThrough
        << QStringLiteral("environment=") + s.environment;
    return out;
}

std::optional<Profile> ProfileStore::decode(const QVariant &stored, const QString &where,
                                            bool named) {
    // Nothing stored is an ordinary case, so it gives no profile and no warning.
    if (!stored.isValid())
        return std::nullopt;
    // An entry with a single field may come back as a plain string, not a list; it is read as a
    // list of one.
    const QStringList fields = stored.typeId() == QMetaType::QStringList
                                   ? stored.toStringList()
                                   : QStringList{stored.toString()};
    QStringList problems;
    const auto warn = [&problems](const QString &text) { problems.append(text); };
    // Captures by reference, so it logs whatever has been gathered by the time it is called. Each
    // way out below the loop calls it once, after its own last warning.
    const auto tell = [&] { tellOnce(where + u'\n' + fields.join(u'\n'), problems); };
    Profile profile;
    bool hasName = false;
    int recognized = 0;
    for (const QString &field : fields) {
        // Only the first "=" parts key from value: "environment=DRI_PRIME=1" gives the key
        // environment and the value DRI_PRIME=1. Blanks around the key are dropped, those in the
        // value are kept.
        const qsizetype eq = field.indexOf(u'=');
        const QString key = eq < 0 ? field : field.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : field.mid(eq + 1);
        // On a bad value the setting is left untouched, so it keeps the default ProfileSettings
        // gives it.
        const auto number = [&](int &into) {
            if (const auto v = integerOf(value))
                into = *v;
            else
                warn(QStringLiteral("profile %1: the field %2 is no number: %3")
                         .arg(where, key, value));
        };
        ProfileSettings &s = profile.settings;
        // Counted ahead for any field with an "=" and taken back in the last branch when the key
        // is unknown. A known key with a bad value still counts.
        if (eq >= 0)
            ++recognized;
        if (eq < 0) {
            // The name is a known key only for a numbered profile; in Default's entry it falls
            // through to the unknown fields.
            warn(QStringLiteral("profile %1: no field=value: %2").arg(where, field));
        } else if (key == QLatin1String("name") && named) {
            profile.name = ProfileName::normalized(value);
            hasName = true;
        } else if (key == QLatin1String("resolution")) {
            s.resolution = value;
        } else if (key == QLatin1String("fullscreen")) {
            number(s.fullscreen);
        } else if (key == QLatin1String("fsaa")) {
            number(s.fsaa);
        } else if (key == QLatin1String("shader")) {
            number(s.shader);
        } else if (key == QLatin1String("playerName")) {
            s.playerName = value;
        } else if (key == QLatin1String("advancedOptions")) {
            s.advancedOptions = value;
        } else if (key == QLatin1String("userdir")) {
            if (const auto v = booleanOf(value))
                s.userdir = *v;
            else
                warn(QStringLiteral("profile %1: userdir is neither true nor false: %2")
                         .arg(where, value));
        } else if (key == QLatin1String("runThrough")) {
            s.runThrough = value;
        } else if (key == QLatin1String("environment")) {
            s.environment = value;
        } else {
            warn(QStringLiteral("profile %1: unknown field %2").arg(where, key));
            --recognized;
        }
    }
    // Default has no name to be judged by, so at least one known field is what makes its entry
    // count. Otherwise a stray text would pass for a full set of default settings.
    if (!named && recognized == 0) {
        warn(QStringLiteral("profile %1 is left out: no settings in it").arg(where));
        tell();
        return std::nullopt;
    }
    // Checked against no other names here, as one entry cannot see the rest; profiles() looks for
    // duplicates.
    if (named && (!hasName || ProfileName::check(profile.name, {}) != ProfileName::Problem::None)) {
        warn(QStringLiteral("profile %1 is left out: it has no usable name").arg(where));
        tell();
        return std::nullopt;
    }
    tell();
    return profile;
}

QList<Profile> ProfileStore::profiles() const {
    QList<Profile> out;
    QStringList names;
    // All slots are fetched in one call; the answers stand in the order of slotKeys(), so slot 1
    // is at index 0.
    const QList<QVariant> held = prefs.objectsForKeys(slotKeys());
    for (int number = 1; number <= maxProfiles; ++number) {
        // Most slots are empty: where a profile would be told of is written only for one held.
        const QVariant &stored = held.at(number - 1);
        if (!stored.isValid())
            continue;
        const std::optional<Profile> profile =
            decode(stored, QStringLiteral("[profiles] %1").arg(number));
        if (!profile)
            continue;
        // decode() has already turned away names that are wrong in themselves, so a duplicate is
        // all that is left to find. The lower slot number wins, whatever the case of the letters.
        if (ProfileName::check(profile->name, names) == ProfileName::Problem::Taken) {
            const QString why =
                QStringLiteral("profile [profiles] %1 is left out: its name is taken: %2")
                    .arg(number)
                    .arg(profile->name);
            // The message serves as its own key, as it names both the slot and the profile.
            tellOnce(why, {why});
            continue;
        }
        names.append(profile->name);
        out.append(*profile);
    }
    return out;
}

QStringList ProfileStore::names() const {
    QStringList out;
    for (const Profile &profile : profiles())
        out.append(profile.name);
    return out;
}

namespace {

// Names are compared trimmed and without regard to case, the same way ProfileName::check() tells a
// name taken. The result is a copy, so changing it does not change the list.
std::optional<Profile> findIn(const QList<Profile> &saved, const QString &name) {
    const QString wanted = ProfileName::normalized(name);
    for (const Profile &profile : saved)
        if (profile.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return profile;
    return std::nullopt;
}

}  // namespace

std::optional<Profile> ProfileStore::find(const QString &name) const {
    return findIn(profiles(), name);
}

// Expects the full list, as what is missing from it is removed. With slots 1 to 3 filled and the
// second profile dropped, the third moves to slot 2 and slot 3 is cleared.
void ProfileStore::write(const QList<Profile> &list) {
    // Entries are renumbered from 1: those read are written back in their order, and whatever
    // else stood under a number (an entry left out as unusable) goes.
    for (int number = 1; number <= maxProfiles; ++number) {
        const QString key = keyOf(number);
        if (number <= list.size()) {
            const Profile &p = list.at(number - 1);
            const QStringList value = encode(p.name, p.settings);
            // Slots that already hold the same fields are not set again, so a change to one
            // profile normally touches one key.
            if (prefs.objectForKey(key).toStringList() != value)
                prefs.setObject(key, value);
        } else if (prefs.objectForKey(key).isValid()) {
            prefs.removeObject(key);
        }
    }
}

bool ProfileStore::save(const Profile &profile) {
    QList<Profile> list = profiles();
    Profile saved{ProfileName::normalized(profile.name), profile.settings};
    for (Profile &p : list) {
        // A match replaces the settings but keeps the stored spelling: saving "laptop" over
        // "Laptop" leaves the name "Laptop".
        if (p.name.compare(saved.name, Qt::CaseInsensitive) == 0) {
            p.settings = saved.settings;
            write(list);
            return true;
        }
    }
    // Reached by new names alone, so a profile can still be replaced when all the slots are in
    // use.
    if (list.size() >= maxProfiles ||
        ProfileName::check(saved.name, {}) != ProfileName::Problem::None)
        return false;
    list.append(saved);
    write(list);
    return true;
}

bool ProfileStore::rename(const QString &from, const QString &to) {
    QList<Profile> list = profiles();
    QStringList others;
    // Points into list, so the list must not grow or shrink before the last use of it below.
    Profile *renamed = nullptr;
    for (Profile &p : list) {
        // The profile's own name stays out of others, which lets a rename change just the case of
        // its letters.
        if (!renamed && p.name.compare(ProfileName::normalized(from), Qt::CaseInsensitive) == 0)
            renamed = &p;
        else
            others.append(p.name);
    }
    if (!renamed || ProfileName::check(to, others) != ProfileName::Problem::None)
        return false;
    // Asked before write(), because chosen() reads the store afresh and would no longer find the
    // old name there.
    const bool wasChosen = chosen() && chosen()->compare(renamed->name, Qt::CaseInsensitive) == 0;
    renamed->name = ProfileName::normalized(to);
    write(list);
    if (wasChosen)
        setChosen(renamed->name);
    return true;
}

void ProfileStore::remove(const QString &name) {
    QList<Profile> list = profiles();
    const QString wanted = ProfileName::normalized(name);
    // Also asked before the profile goes, for afterwards chosen() would find no such profile and
    // the stale name would stay stored.
    const bool wasChosen = chosen() && chosen()->compare(wanted, Qt::CaseInsensitive) == 0;
    list.removeIf(
        [&](const Profile &p) { return p.name.compare(wanted, Qt::CaseInsensitive) == 0; });
    // Runs even when no profile matched; the remaining entries are then merely renumbered without
    // gaps.
    write(list);
    if (wasChosen)
        setChosen(std::nullopt);
}

std::optional<QString> ProfileStore::chosen() const {
    if (const std::optional<Profile> profile = chosenAmong(profiles()))
        return profile->name;
    return std::nullopt;
}

// A stored name that matches no saved profile gives none, the same as no name at all, so callers
// fall back to Default.
std::optional<Profile> ProfileStore::chosenAmong(const QList<Profile> &saved) const {
    const QString name = prefs.stringForKey(PreferenceKeys::profile).value_or(QString());
    if (name.isEmpty())
        return std::nullopt;
    return findIn(saved, name);
}

// The name is stored as given, without a check that such a profile exists. None removes the key,
// and only if it is there, so choosing Default twice changes nothing the second time.
void ProfileStore::setChosen(const std::optional<QString> &name) {
    if (name)
        prefs.setString(PreferenceKeys::profile, *name);
    else if (prefs.objectForKey(PreferenceKeys::profile).isValid())
        prefs.removeObject(PreferenceKeys::profile);
}

std::optional<ProfileSettings> ProfileStore::defaultSettings() const {
    // Passing false for named lets the entry do without a name; the empty name of the decoded
    // profile is dropped below.
    const std::optional<Profile> profile =
        decode(prefs.objectForKey(defaultKey()), QStringLiteral("[profiles] default"), false);
    return profile ? std::optional(profile->settings) : std::nullopt;
}

void ProfileStore::setDefaultSettings(const ProfileSettings &settings) {
    const QStringList value = encode(std::nullopt, settings);
    // Setting the same settings again writes nothing.
    if (prefs.objectForKey(defaultKey()).toStringList() != value)
        prefs.setObject(defaultKey(), value);
}
