// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>

#include "Launcher.h"
#include "core/documents/GameAddress.h"
#include "core/launch/DisplayModesWait.h"
#include "core/launch/GameArguments.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "profiles/ProfilesPanel.h"

bool Launcher::playFile(const std::optional<QString> &request) {
    // Asked for before the displays have answered, it waits for them, the window live meanwhile.
    if (modesWait->defer(request))
        return true;
    return launchGame(clientArguments(request));
}

QString Launcher::editedText(const QString &key, const QString &stored) const {
    return binder ? binder->editedText(key).value_or(stored) : stored;
}

GameArguments::ClientSettings Launcher::clientSettings() const {
    auto settings = GameArguments::ClientSettings::read(Preferences::standard(), userdir());
    if (resolutions && resolutions->currentIndex() >= 0)
        settings.resolutionTitle = resolutions->currentText();
    settings.name = editedText(PreferenceKeys::name, settings.name);
    settings.advancedOptions =
        editedText(PreferenceKeys::advancedOptions, settings.advancedOptions);
    return settings;
}

GameArguments::ServerSettings Launcher::serverSettings() const {
    auto settings = GameArguments::ServerSettings::read(Preferences::standard(), userdir());
    settings.options = editedText(PreferenceKeys::serverOptions, settings.options);
    settings.description = editedText(PreferenceKeys::serverDescription, settings.description);
    settings.password = editedText(PreferenceKeys::serverPassword, settings.password);
    return settings;
}

GameStart::ClientExtras Launcher::clientExtras() const {
    const Preferences &prefs = Preferences::standard();
    GameStart::ClientExtras extras;
    extras.runThrough = editedText(PreferenceKeys::runThrough,
                                   prefs.stringForKey(PreferenceKeys::runThrough).value_or(""));
    extras.environment = profiles ? profiles->editedEnvironment()
                                  : prefs.stringForKey(PreferenceKeys::environment).value_or("");
    return extras;
}

bool Launcher::playProfile(const QString &name) {
    if (!profiles || !profiles->choose(name))
        return false;
    return playFile(std::nullopt);
}

QStringList Launcher::clientArguments(const std::optional<QString> &request) const {
    return GameArguments::client(clientSettings(), request);
}

QStringList Launcher::serverArguments() const {
    return GameArguments::server(serverSettings());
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
    launchGame(serverArguments());
}

void Launcher::getUrl(const QString &address) {
    const std::optional<QString> host = GameAddress::host(address);
    if (!host)
        return;
    if (playFile(QStringLiteral("-xconnect ") + *host))
        rememberServer(address);
}
