// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/launch/ClientLaunch.h"
#include "documents/JoinedServers.h"
#include "documents/WindowDrops.h"
#include "platform/storage/Preferences.h"
#include "play/CommandDisplays.h"
#include "play/EditedSettings.h"

// Wires the command displays and the window's drops to the controller, and forwards the copy and
// join actions to the objects that do the work. The displays get callbacks rather than values, so
// each call reads the folder and edited settings as they are then. makeCommandDisplays must run
// before the others that use commandDisplays, since they use the pointer unchecked.
void Launcher::makeCommandDisplays() {
    commandDisplays =
        new CommandDisplays({.gameFolder = [] { return cwd(); },
                             .clientArguments = [this] { return clientArguments(std::nullopt); },
                             .clientExtras = [this] { return edited->clientExtras(); },
                             .serverSettings = [this] { return edited->server(); }},
                            this);
}

void Launcher::setUpCommandDisplays() {
    commandDisplays->follow(Preferences::standard(), binder, resolutions);

    // Drops join the usual routes: an address dropped here is remembered only if playFile accepts
    // its request.
    WindowDrops::accept(
        window, {.fileRoles = [this]() -> const QHash<QString, QString> & { return fileRoles; },
                 .openFile = [this](const QString &file) { applicationOpenFile(file); },
                 .openAddress = [this](const QString &address) { getUrl(address); },
                 .ending = [this] { return clients->endingWithClient(); }});
}

void Launcher::copyCommand(QObject *) {
    commandDisplays->copyClientCommand();
}

void Launcher::copyServerCommand(QObject *) {
    commandDisplays->copyServerCommand();
}

void Launcher::joinAction(QObject *) {
    joined->openDialog();
}
