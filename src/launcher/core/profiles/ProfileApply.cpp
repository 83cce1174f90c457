// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiles/ProfileApply.h"

#include <QVariant>
#include <limits>
#include <optional>

#include "core/settings/PreferenceKeys.h"
#include "core/settings/UserFolderMode.h"
#include "platform/storage/Preferences.h"

namespace ProfileApply {

namespace {

// "1280 x 720" gives {1280, 720}. A title without exactly one " x ", such as "1280x720", or with a
// side that is no integer gives nothing.
std::optional<std::pair<int, int>> sizeOf(const QString &title) {
    const QStringList parts = title.split(QStringLiteral(" x "));
    if (parts.size() != 2)
        return std::nullopt;
    bool w = false, h = false;
    const int width = parts[0].trimmed().toInt(&w);
    const int height = parts[1].trimmed().toInt(&h);
    return w && h ? std::optional(std::pair{width, height}) : std::nullopt;
}

// A key with nothing stored is written even if integerForKey already answers with `value`, so the
// setting is then held explicitly.
void setInteger(Preferences &prefs, const QString &key, int value) {
    if (!prefs.objectForKey(key).isValid() || prefs.integerForKey(key) != value)
        prefs.setInteger(key, value);
}

// Unlike in setInteger, a missing key counts as empty text, so an empty value leaves it missing.
void setText(Preferences &prefs, const QString &key, const QString &value) {
    if (prefs.stringForKey(key).value_or(QString()) != value)
        prefs.setString(key, value);
}

}  // namespace

int resolutionIndex(const QString &title, const QStringList &offered, bool *substituted) {
    if (substituted)
        *substituted = false;
    if (offered.isEmpty())
        return -1;
    if (const qsizetype same = offered.indexOf(title); same >= 0)
        return int(same);
    if (substituted)
        *substituted = true;
    const auto wanted = sizeOf(title);
    if (!wanted)
        return 0;
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const auto size = sizeOf(offered.at(i));
        if (!size)
            continue;
        // The distance is the sum of the differences in width and height, in 64 bits so that
        // extreme numbers cannot overflow. For 1280 x 720, an offered 1920 x 1080 is 640 + 360 =
        // 1000 away and 1024 x 768 is 256 + 48 = 304, so the latter wins. On a tie the earlier
        // item stays.
        const qint64 distance =
            qAbs(qint64(size->first) - wanted->first) + qAbs(qint64(size->second) - wanted->second);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

Applied apply(const ProfileSettings &s, Preferences &prefs, const QStringList &offered) {
    Applied applied;
    applied.resolutionIndex =
        resolutionIndex(s.resolution, offered, &applied.resolutionSubstituted);
    // With nothing offered the index is -1, and the stored one is left as it was.
    if (applied.resolutionIndex >= 0)
        setInteger(prefs, PreferenceKeys::resolution, applied.resolutionIndex);
    setInteger(prefs, PreferenceKeys::fullscreen, s.fullscreen);
    setInteger(prefs, PreferenceKeys::fsaa, s.fsaa);
    setInteger(prefs, PreferenceKeys::shader, s.shader);
    setText(prefs, PreferenceKeys::name, s.playerName);
    setText(prefs, PreferenceKeys::advancedOptions, s.advancedOptions);
    if (UserFolderMode::isOn(prefs) != s.userdir)
        prefs.setBool(PreferenceKeys::userdir, s.userdir);
    setText(prefs, PreferenceKeys::runThrough, s.runThrough);
    setText(prefs, PreferenceKeys::environment, s.environment);
    return applied;
}

}  // namespace ProfileApply
