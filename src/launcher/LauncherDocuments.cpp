// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/documents/DocumentLocation.h"
#include "core/documents/PackageFolder.h"
#include "documents/MisplacedFileAlert.h"
#include "platform/desktop/Workspace.h"

bool Launcher::applicationOpenFile(const QString &file) {
    const DocumentLocation::Opening opening =
        DocumentLocation::playRequest(fileRoles, file, cwd(), hasUserdir(), userdir());
    // The sheet already on show answers for this file too: one question, one folder shown.
    if (opening.misplaced)
        fileAlert->show();
    return opening.request && playFile(*opening.request);
}

void Launcher::openPackageFolder(int returnCode) {
    if (returnCode != 0)
        PackageFolder::open(*svc.workspace, hasUserdir(), cwd(), userdir());
}

void Launcher::openUserdir(QObject *) {
    PackageFolder::openUserFolder(*svc.workspace, userdir());
}
