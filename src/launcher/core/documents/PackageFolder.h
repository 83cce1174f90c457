// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class Workspace;

// The folder the player puts maps and demos in, opened with the desktop's handler: the user
// folder in user folder mode, else the game folder.
namespace PackageFolder {

void open(Workspace &workspace, bool userFolderMode, const QString &gameFolder,
          const std::optional<QString> &userFolder);
// Opens the user folder, made first when nothing stands there (a failure is logged, and the
// folder asked for all the same); nothing when there is no user folder.
void openUserFolder(Workspace &workspace, const std::optional<QString> &userFolder);

}  // namespace PackageFolder
