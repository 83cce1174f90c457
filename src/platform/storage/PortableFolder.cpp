// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/PortableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <cerrno>

#include <unistd.h>

#include "platform/bundle/Bundle.h"
#include "platform/diagnostics/LauncherLog.h"

namespace PortableFolder {

namespace {

// Zero when the user may make and change files in `folder`, else the reason.
int writable(const QString &folder) {
    // Making a file in a folder takes both the right to write in it and the right to pass through
    // it, so both are asked for.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

Decision decide(const QString &bundlePath) {
    const QString beside = QFileInfo(bundlePath).path();
    if (!QFileInfo::exists(beside + QStringLiteral("/portable")))
        return {};
    const QString folder = beside + QStringLiteral("/launcher-settings");
    const QFileInfo info(folder);
    int error = 0;
    // A plain file at this name gets its own reason, since its mode bits could let it through the
    // access check. A missing folder is judged by its parent, where it would have to be made.
    if (info.exists() && !info.isDir())
        error = ENOTDIR;
    else
        error = writable(info.exists() ? folder : beside);
    if (error != 0)
        return {std::nullopt,
                QStringLiteral("portable mode: %1 cannot be written (%2); the preferences and "
                               "logs stay in the usual folders")
                    .arg(folder, qt_error_string(error))};
    return {folder, {}};
}

std::optional<QString> path() {
    const Decision decision = decide(Bundle::main().bundlePath());
    if (!decision.warning.isEmpty()) {
        // decide() looks at the disk on each call, so the answer can change while the launcher
        // runs. The set is keyed by the whole text: the same reason is logged once, a new one
        // again.
        static QMutex mutex;
        static QSet<QString> warned;
        QMutexLocker lock(&mutex);
        if (!warned.contains(decision.warning)) {
            warned.insert(decision.warning);
            qCWarning(launcherLog).noquote() << decision.warning;
        }
    }
    return decision.folder;
}

}  // namespace PortableFolder
