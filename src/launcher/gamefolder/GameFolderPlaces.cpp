// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder/GameFolderPlaces.h"

#include <QFileInfo>
#include <QMutex>

#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/UserFolder.h"

namespace {

// Gathers the places where the game may lie and picks the first that holds it. candidates() builds
// its list afresh on every call, found() searches that list and inUse() falls back on
// besideBundle(), so an answer can change with the settings or the disk. The option is the one
// value kept here, shared between threads under optionMutex.
QMutex optionMutex;
QString gameFolderOption;

QString localized(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

}  // namespace

namespace GameFolderPlaces {

QString besideBundle() {
    const QString bundle = Bundle::main().bundlePath();
    // The bundle's parent folder plus the product name: a bundle at /opt/games/launcher gives a
    // folder in /opt/games.
    return QFileInfo(bundle).path() + QStringLiteral("/") + QLatin1String(productName);
}

void setOption(const QString &folder) {
    QMutexLocker lock(&optionMutex);
    gameFolderOption = folder;
}

QList<GameFolderSearch::Candidate> candidates() {
    using GameFolderSearch::Source;
    QString option;
    {
        // Held only for the copy, so that no lock is kept while the preferences and the installed
        // places are read.
        QMutexLocker lock(&optionMutex);
        option = gameFolderOption;
    }
    // The order is the precedence. A source that is not set keeps its entry, with an empty folder.
    QList<GameFolderSearch::Candidate> candidates{
        {Source::BesideBundle, besideBundle()},
        {Source::Option, option},
        {Source::Environment, qEnvironmentVariable("VANTAMERE_GAME_DIR")},
        {Source::Chosen, nonNullStringForKey(Preferences::standard(), PreferenceKeys::gameFolder)}};
    return candidates + GameFolderSearch::installedPlaces(UserFolder::path());
}

std::optional<GameFolderSearch::Candidate> found() {
    return GameFolderSearch::first(candidates());
}

QString inUse() {
    const auto place = found();
    return place ? place->folder : besideBundle();
}

QString reason(GameFolderSearch::Verdict verdict) {
    using GameFolderSearch::Verdict;
    // No default case, so that the compiler can warn when a verdict is added without a text.
    // HoldsGame has no reason to give and yields an empty string.
    switch (verdict) {
        case Verdict::Relative:
            return localized("GameFolderRelative");
        case Verdict::Missing:
            return localized("GameFolderMissing");
        case Verdict::NotAFolder:
            return localized("GameFolderNotAFolder");
        case Verdict::NoGame:
            return localized("GameFolderNoGame");
        case Verdict::NotExecutable:
            return localized("GameFolderNotExecutable");
        case Verdict::HoldsGame:
            break;
    }
    return QString();
}

}  // namespace GameFolderPlaces
