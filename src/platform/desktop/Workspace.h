// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Opens folders, files and addresses with the desktop's own handler (xdg-open or the portal).
// Tests subclass it to see what would have been opened.
class Workspace {
  public:
    virtual ~Workspace() = default;
    // Shows a folder in the file browser, or opens a file with its default application. A path
    // where nothing exists opens nothing and gives false.
    virtual bool openFile(const QString &path);
    virtual bool openUrl(const QUrl &url);
};
