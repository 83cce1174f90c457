#include "platform/desktop/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>

bool Workspace::openFile(const QString &path) {
    // Nothing there, nothing to open: the desktop's handler would only report the missing file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Workspace::openUrl(const QUrl &url) {
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
