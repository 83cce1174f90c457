/*
 * Turns the window's play, multiplayer and address requests into argument vectors for launchGame.
 * Client requests meet in playFile, which adds the resolution selected in the window to the stored
 * settings.
 */
#include <QComboBox>

#include "Launcher.h"
#include "core/documents/GameAddress.h"
#include "core/launch/GameCommandLine.h"
#include "platform/storage/Preferences.h"

bool Launcher::playFile(const std::optional<QString> &request) {
    // Comes before the popup is read, as its selection counts below.
    awaitResolutions();
    auto settings = GameCommandLine::ClientSettings::read(Preferences::standard(), userdir());
    // An index of -1 means nothing is selected; the title read from the preferences then stands.
    if (resolutions && resolutions->currentIndex() >= 0)
        settings.resolutionTitle = resolutions->currentText();
    return launchGame(GameCommandLine::client(settings, request));
}

void Launcher::playAction(QObject *) {
    endEditing();
    playFile(std::nullopt);
}

void Launcher::playRpg(QObject *) {
    playFile(QStringLiteral("-rpg"));
}

void Launcher::multiplayerAction(QObject *) {
    endEditing();
    if (server != -1) {
        killServer();
        return;
    }
    launchGame(GameCommandLine::server(
        GameCommandLine::ServerSettings::read(Preferences::standard(), userdir())));
}

void Launcher::getUrl(const QString &address) {
    if (const std::optional<QString> host = GameAddress::host(address))
        playFile(QStringLiteral("-xconnect ") + *host);
}
