// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

#include "platform/storage/PortableFolder.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/PrivateFolder.h"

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

void warnOnce(const QString &why) {
    static std::atomic<bool> warned = false;
    if (!warned.exchange(true))
        qCWarning(launcherLog).noquote()
            << "The launcher's state folder is not used (no command history, no logs):" << why;
}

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
    if (!PrivateFolder::make(folder, error))
        return false;
    if (const QString why = distrust(folder); !why.isEmpty()) {
        *error = why;
        return false;
    }
    return true;
}

QString StateFolder::distrust(const QString &folder) {
    // Every level from the state folder down must be ours alone: files others could plant
    // there (a history replayed with Up, a log) are not the user's.
    const QString state = path();
    QString level = QDir::cleanPath(folder);
    const bool inState = !state.isEmpty() && (level == state || level.startsWith(state + u'/'));
    for (;;) {
        struct stat info {};
        if (::lstat(QFile::encodeName(level).constData(), &info) == 0) {
            if (const QString why = PrivateFolder::distrust(level); !why.isEmpty()) {
                warnOnce(why);
                return why;
            }
            // One of ours open to reading by others (by hand, or by an older tool) is closed.
            if (info.st_mode & 077)
                ::chmod(QFile::encodeName(level).constData(), 0700);
        }
        if (!inState || level == state)
            return {};
        level = QFileInfo(level).path();
    }
}
