// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes the missing levels from the top down: for /a/b/c it tries /a, /a/b, then /a/b/c. Levels
// made before a failure stay.
bool PrivateFolder::make(const QString &folder, QString *error) {
    if (folder.isEmpty()) {
        *error = qt_error_string(ENOENT);
        return false;
    }
    const QString clean = QDir::cleanPath(folder);
    // Starts past the leading slash, which would otherwise give an empty first level.
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', from);
        const QString level = slash < 0 ? clean : clean.left(slash);
        const QByteArray name = QFile::encodeName(level);
        // Only a level made here gets this mode; one already there keeps its own.
        if (::mkdir(name.constData(), 0700) == 0) {
            // The umask may have taken bits the owner needs; it never adds any, but a chmod
            // makes the mode exact either way.
            ::chmod(name.constData(), 0700);
        } else if (errno != EEXIST) {
            *error = qt_error_string(errno);
            return false;
        }
        if (slash < 0)
            break;
        from = slash + 1;
    }
    struct stat info {};
    // EEXIST also comes from a plain file or a link, so the end result is checked. stat follows
    // links: a link to a folder passes.
    if (::stat(QFile::encodeName(clean).constData(), &info) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = qt_error_string(ENOTDIR);
        return false;
    }
    return true;
}

// Gives the first objection found, or an empty text. lstat judges a link itself, not its target.
// Only the folder is looked at, not its parents, and the right of others to read it is no
// objection.
QString PrivateFolder::distrust(const QString &folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return qt_error_string(errno);
    if (S_ISLNK(info.st_mode))
        return QCoreApplication::translate("PrivateFolder", "%1 is a link").arg(folder);
    if (!S_ISDIR(info.st_mode))
        return qt_error_string(ENOTDIR);
    if (info.st_uid != ::geteuid())
        return QCoreApplication::translate("PrivateFolder", "%1 belongs to another user")
            .arg(folder);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QCoreApplication::translate("PrivateFolder", "others may write in %1").arg(folder);
    return {};
}
