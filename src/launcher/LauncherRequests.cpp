// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/documents/GameAddress.h"
#include "core/launch/GameArguments.h"
#include "documents/JoinedServers.h"
#include "platform/widgets/FocusedEdit.h"
#include "play/EditedSettings.h"
#include "profiles/ProfilesPanel.h"
#include "settings/ScreenSizes.h"

// Turns the ways of asking for play into launches: buttons, profiles and addresses pass through
// playFile, which either leaves the request waiting in screenSizes or launches with arguments
// built from the edited settings. A true result can therefore mean deferred, not yet started. The
// multiplayer action bypasses playFile and works as a toggle on server, where -1 means that none
// is running.
bool Launcher::playFile(const std::optional<QString> &request) {
    // Asked for before the displays have answered, it waits for them, the window live meanwhile.
    if (screenSizes->defer(request))
        return true;
    return launchGame(clientArguments(request));
}

bool Launcher::playProfile(const QString &name) {
    if (!profiles || !profiles->choose(name))
        return false;
    return playFile(std::nullopt);
}

QStringList Launcher::clientArguments(const std::optional<QString> &request) const {
    return GameArguments::client(edited->client(), request);
}

QStringList Launcher::serverArguments() const {
    return GameArguments::server(edited->server());
}

void Launcher::playAction(QObject *) {
    FocusedEdit::commit(window);
    playFile(std::nullopt);
}

void Launcher::playRpg(QObject *) {
    playFile(QStringLiteral("-rpg"));
}

void Launcher::multiplayerAction(QObject *) {
    // Ends any edit in progress first, so that serverArguments() reads the settings after it.
    FocusedEdit::commit(window);
    if (server != -1) {
        killServer();
        return;
    }
    launchGame(serverArguments());
}

void Launcher::getUrl(const QString &address) {
    const std::optional<QString> request = GameAddress::playRequest(address);
    if (request && playFile(*request))
        joined->remember(address);
}
