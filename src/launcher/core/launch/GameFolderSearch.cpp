// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameFolderSearch.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/Extras.h"
#include "platform/bundle/ExecutableCache.h"
#include "platform/storage/FileLook.h"

namespace {

// The game folder is looked for at every change of a command shown: a bundle's property list is
// read again only when the bundle has changed.
std::optional<QString> executableOf(const QString &bundle) {
    static QMutex mutex;
    static QHash<QString, ExecutableCache> caches;
    const QMutexLocker lock(&mutex);
    // Folders tried one after the other leave no trail.
    if (caches.size() > 16 && !caches.contains(bundle))
        caches.clear();
    return caches[bundle].executablePath(bundle);
}

}  // namespace

namespace GameFolderSearch {

QString gameBundle(const QString &folder) {
    return folder + u'/' + expand(QStringLiteral(":s.app"));
}

Verdict check(const QString &folder) {
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return Verdict::Relative;
    struct stat status {};
    if (!FileLook::stat(folder, &status))
        return Verdict::Missing;
    if (!S_ISDIR(status.st_mode))
        return Verdict::NotAFolder;
    const std::optional<QString> executable = executableOf(gameBundle(folder));
    if (!executable)
        return Verdict::NoGame;
    // What the start will need: the user may run it (root too needs an execute bit).
    if (::access(QFile::encodeName(*executable).constData(), X_OK) != 0)
        return Verdict::NotExecutable;
    return Verdict::HoldsGame;
}

std::optional<Candidate> first(const QList<Candidate> &candidates) {
    for (const Candidate &candidate : candidates)
        if (!candidate.folder.isEmpty() && check(candidate.folder) == Verdict::HoldsGame)
            return Candidate{candidate.source, QDir::cleanPath(candidate.folder)};
    return std::nullopt;
}

QList<Candidate> installedPlaces(const std::optional<QString> &userFolder) {
    QList<Candidate> places;
    if (userFolder)
        places.append({Source::UserData, *userFolder + QStringLiteral("/game")});
    const QString name = QLatin1String(productName);
    places.append({Source::LocalGames, QStringLiteral("/usr/local/share/games/") + name});
    places.append({Source::SystemGames, QStringLiteral("/usr/share/games/") + name});
    return places;
}

}  // namespace GameFolderSearch
