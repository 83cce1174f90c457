// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "platform/diagnostics/LauncherLog.h"

bool Workspace::openFile(const QString &path) {
    // Nothing there, nothing to open: the desktop's handler would only report the missing file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    qCWarning(launcherLog) << "The desktop has no handler that opened" << path;
    return false;
}

bool Workspace::openUrl(const QUrl &url) {
    if (!url.isValid() || url.isEmpty())
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    qCWarning(launcherLog) << "The desktop has no handler that opened" << url.toString();
    return false;
}
