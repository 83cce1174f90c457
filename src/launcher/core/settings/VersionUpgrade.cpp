// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/VersionUpgrade.h"

#include <QDebug>
#include <QFile>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/PreferenceKeys.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/Preferences.h"

namespace {

// lstat: a dangling link or a folder standing at the name counts as taken too.
bool occupied(const QString &path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The stored version is outside text that ends up in a file name: keep it to harmless characters.
QString fileNameSafe(const QString &version) {
    QString out;
    for (const QChar c : version) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        out.append(plain ? c : QChar(u'_'));
    }
    return out.left(64);
}

// Moves `from` to a free name; renameat2(RENAME_NOREPLACE) so a name taken meanwhile is never
// overwritten.
bool moveAside(const QString &folder, const QString &fileName,
               const std::optional<QString> &fromVersion, QString *movedTo) {
    const QString from = folder + u'/' + fileName;
    if (!occupied(from))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString to = VersionUpgrade::asideName(folder, fileName, fromVersion);
        if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                        QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0) {
            *movedTo = to;
            return true;
        }
        if (errno != EEXIST) {
            qCWarning(launcherLog).noquote()
                << "Could not move" << from << "aside:" << qt_error_string(errno);
            return false;
        }
    }
    return false;
}

}  // namespace

QString VersionUpgrade::asideName(const QString &folder, const QString &fileName,
                                  const std::optional<QString> &fromVersion) {
    const QString version = fromVersion && !fromVersion->isEmpty() ? fileNameSafe(*fromVersion)
                                                                   : QStringLiteral("unknown");
    const QString base = folder + u'/' + fileName + QStringLiteral(".from-") + version;
    QString name = base;
    for (int n = 2; occupied(name); ++n)
        name = base + u'~' + QString::number(n);
    return name;
}

VersionUpgrade::Outcome VersionUpgrade::check(Preferences &preferences,
                                              const QString &bundleVersion,
                                              const std::optional<QString> &userFolder) {
    Outcome outcome;
    // A value of another type (a list, a table) counts as no version at all.
    const std::optional<QString> stored = preferences.stringForKey(PreferenceKeys::version);
    // Recorded first: files moved aside while the new version cannot be stored would be moved
    // again at every start, the game's fresh config.cfg with them.
    preferences.setString(PreferenceKeys::version, bundleVersion);
    if (stored && *stored == bundleVersion)
        return outcome;
    if (preferences.lastWriteFailed()) {
        qCWarning(launcherLog).noquote()
            << "Version" << bundleVersion
            << "could not be recorded, so the game's files are left in place until it can be:"
            << preferences.lastWriteError();
        return outcome;
    }
    outcome.upgraded = true;
    qInfo("Upgraded Version...");
    if (userFolder) {
        for (const QString &name : {QStringLiteral("init.cfg"), QStringLiteral("config.cfg")}) {
            QString movedTo;
            if (moveAside(*userFolder, name, stored, &movedTo))
                outcome.movedAside.append(movedTo);
        }
    }
    return outcome;
}
