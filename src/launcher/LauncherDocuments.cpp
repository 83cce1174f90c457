// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/catalogue/DemoRequest.h"
#include "core/documents/DocumentLocation.h"
#include "documents/MisplacedFileAlert.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/UserFolder.h"

// Turns a file handed to the launcher into a game start, and opens folders on the desktop. The
// file is classified, then resolved to a placed path, which goes to playFile(), whose result
// becomes the answer. A file of no known kind is refused silently, one without a placed path with
// a sheet.
bool Launcher::applicationOpenFile(const QString &file) {
    const DocumentLocation::Document document = DocumentLocation::classify(fileRoles, file);
    if (document.kind == FileRoles::Kind::None)
        return false;

    const std::optional<QString> path =
        DocumentLocation::placedPath(document, cwd(), hasUserdir(), userdir());
    if (!path) {
        // The sheet already on show answers for this file too: one question, one folder shown.
        fileAlert->show();
        return false;
    }

    const bool demo = document.kind == FileRoles::Kind::Demo;
    // The demo's path goes between double quotes in a game command.
    if (demo && path->contains(u'"'))
        return false;
    return playFile(demo ? DemoRequest::forPath(*path) : *path);
}

void Launcher::openPackageFolder(int returnCode) {
    // Zero opens nothing; another code opens the user folder when there is one, else the folder
    // cwd() gives.
    if (returnCode == 0)
        return;
    if (hasUserdir())
        openUserdir(nullptr);
    else
        svc.workspace->openFile(cwd());
}

void Launcher::openUserdir(QObject *) {
    const std::optional<QString> folder = userdir();
    if (!folder)
        return;
    // A failure here is only logged: the folder is handed to the workspace all the same.
    if (QString error; !UserFolder::make(*folder, &error))
        qCWarning(launcherLog) << "Could not make" << *folder << ":" << error;
    svc.workspace->openFile(*folder);
}
