// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/UserFolder.h"

#include <QDir>
#include <QFile>

#include <errno.h>
#include <sys/stat.h>

#include "platform/storage/FileLook.h"

// Works out the folder from the environment afresh on each call; make() creates a single level, so
// its parent must already exist.
std::optional<QString> UserFolder::path() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return std::nullopt;
        data = home + QStringLiteral("/.local/share");
    }
    struct stat st {};
    if (!FileLook::stat(data, &st) || !S_ISDIR(st.st_mode))
        return std::nullopt;
    // With XDG_DATA_HOME as "/data/", cleanPath drops the trailing slash and the result is
    // "/data/vantamere".
    return QDir::cleanPath(data) + QStringLiteral("/vantamere");
}

bool UserFolder::make(const QString &folder, QString *error) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    // Whatever already stands here is left as it is, mode included; lstat looks at a link itself,
    // not its target.
    if (::lstat(name.constData(), &st) == 0)
        return true;
    // The umask can clear bits of this mode; the chmod afterwards sets 0700 exactly.
    if (::mkdir(name.constData(), 0700) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    ::chmod(name.constData(), 0700);
    return true;
}
