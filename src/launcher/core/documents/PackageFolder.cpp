// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/PackageFolder.h"

#include "platform/desktop/Workspace.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/UserFolder.h"

namespace PackageFolder {

void open(Workspace &workspace, bool userFolderMode, const QString &gameFolder,
          const std::optional<QString> &userFolder) {
    // There is no falling back to the game folder: in user folder mode without a user folder,
    // nothing opens. The game folder is handed over as it is, never made here.
    if (userFolderMode)
        openUserFolder(workspace, userFolder);
    else
        workspace.openFile(gameFolder);
}

void openUserFolder(Workspace &workspace, const std::optional<QString> &userFolder) {
    if (!userFolder)
        return;
    // The failure goes no further than the log, as neither function returns a result.
    if (QString error; !UserFolder::make(*userFolder, &error))
        qCWarning(launcherLog) << "Could not make" << *userFolder << ":" << error;
    workspace.openFile(*userFolder);
}

}  // namespace PackageFolder
