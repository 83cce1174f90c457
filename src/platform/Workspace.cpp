/*
 * Passes local files and URLs to the desktop's handler through QDesktopServices, after turning
 * away empty or invalid ones.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>

bool Workspace::openFile(const QString &path) {
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Workspace::openUrl(const QUrl &url) {
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
