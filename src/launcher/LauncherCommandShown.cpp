// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/documents/DroppedItems.h"
#include "core/documents/RecentServers.h"
#include "core/launch/ClientLaunch.h"
#include "core/settings/PreferenceKeys.h"
#include "documents/JoinDialog.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowDropTarget.h"
#include "play/CommandDisplays.h"

QString Launcher::shownCommand() const {
    return commandDisplays->clientCommand();
}

QString Launcher::shownServerCommand() const {
    return commandDisplays->serverCommand();
}

void Launcher::makeCommandDisplays() {
    commandDisplays =
        new CommandDisplays({.gameFolder = [] { return cwd(); },
                             .clientArguments = [this] { return clientArguments(std::nullopt); },
                             .clientExtras = [this] { return clientExtras(); },
                             .serverSettings = [this] { return serverSettings(); }},
                            this);
}

void Launcher::setUpCommandDisplays() {
    commandDisplays->follow(Preferences::standard(), binder, resolutions);

    // A drop is taken when it holds something to open; its addresses come as text only when it
    // carries no files or links.
    const auto dropped = [this](const QList<QUrl> &urls, const QString &text) {
        return urls.isEmpty() ? DroppedItems::fromText(text)
                              : DroppedItems::fromUrls(urls, fileRoles);
    };
    if (window)
        new WindowDropTarget(
            window,
            [dropped](const QList<QUrl> &urls, const QString &text) {
                return !dropped(urls, text).isEmpty();
            },
            [this, dropped](const QList<QUrl> &urls, const QString &text) {
                openDropped(dropped(urls, text));
            });
}

void Launcher::copyCommand(QObject *) {
    commandDisplays->copyClientCommand();
}

void Launcher::copyServerCommand(QObject *) {
    commandDisplays->copyServerCommand();
}

QStringList Launcher::recentServers() const {
    return RecentServers::fromStored(
        Preferences::standard().objectForKey(PreferenceKeys::recentServers));
}

void Launcher::rememberServer(const QString &address) {
    const std::optional<QString> entry = RecentServers::entryOfAddress(address);
    if (entry)
        Preferences::standard().setObject(PreferenceKeys::recentServers,
                                          RecentServers::withJoined(recentServers(), *entry));
}

void Launcher::forgetServer(const QString &entry) {
    const QStringList left = RecentServers::without(recentServers(), entry);
    if (left.isEmpty())
        Preferences::standard().removeObject(PreferenceKeys::recentServers);
    else
        Preferences::standard().setObject(PreferenceKeys::recentServers, left);
}

void Launcher::joinAction(QObject *) {
    auto *dialog = new JoinDialog(recentServers(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &JoinDialog::removeRequested, this, &Launcher::forgetServer);
    connect(dialog, &JoinDialog::joinRequested, this,
            [this](const QString &entry) { getUrl(RecentServers::address(entry)); });
    dialog->open();
}

void Launcher::openDropped(const QList<DroppedItems::Item> &items) {
    // One by one, as the desktop's documents: the first that starts a client ends the launcher.
    for (const DroppedItems::Item &item : items) {
        if (clients->endingWithClient())
            break;
        if (item.kind == DroppedItems::Item::Kind::File)
            applicationOpenFile(item.text);
        else
            getUrl(item.text);
    }
}
