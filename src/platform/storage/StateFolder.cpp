// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/StateFolder.h"

#include <QDir>
#include <QFile>

#include "platform/storage/PortableFolder.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

QString StateFolder::path() {
    if (const std::optional<QString> portable = PortableFolder::path())
        return *portable + QStringLiteral("/state");
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home))
            return {};
        state = home + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state) + QStringLiteral("/vantamere");
}

namespace {

QString inState(const QString &name) {
    const QString state = StateFolder::path();
    return state.isEmpty() ? QString() : state + u'/' + name;
}

}  // namespace

QString StateFolder::serverLogs() {
    return inState(QStringLiteral("server-logs"));
}

QString StateFolder::clientLogs() {
    return inState(QStringLiteral("client-logs"));
}

bool StateFolder::makePrivate(const QString &folder, QString *error) {
    if (folder.isEmpty()) {
        *error = qt_error_string(ENOENT);
        return false;
    }
    const QString clean = QDir::cleanPath(folder);
    // Each missing level is made with the mode itself, never widened afterwards.
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', from);
        const QString level = slash < 0 ? clean : clean.left(slash);
        const QByteArray name = QFile::encodeName(level);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            *error = qt_error_string(errno);
            return false;
        }
        if (slash < 0)
            break;
        from = slash + 1;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(clean).constData(), &info) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = qt_error_string(ENOTDIR);
        return false;
    }
    // One of ours made open to others (by hand, or by an older tool) is closed again.
    if ((info.st_mode & 077) && info.st_uid == ::geteuid())
        ::chmod(QFile::encodeName(clean).constData(), 0700);
    return true;
}
