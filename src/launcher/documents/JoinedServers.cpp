// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/JoinedServers.h"

#include <QWidget>

#include "core/documents/RecentServers.h"
#include "core/settings/PreferenceKeys.h"
#include "documents/JoinDialog.h"
#include "platform/storage/Preferences.h"

// Keeps no list in memory: entries() reads the preference at each call, and remember() and
// forget() read it, change it and store the whole list again. The dialog gets a snapshot when it
// opens, and its removals come back through forget().
JoinedServers::JoinedServers(QWidget *window, std::function<void(const QString &)> join,
                             QObject *parent)
    : QObject(parent), window(window), join(std::move(join)) {}

QStringList JoinedServers::entries() const {
    return RecentServers::fromStored(
        Preferences::standard().objectForKey(PreferenceKeys::recentServers));
}

void JoinedServers::remember(const QString &address) {
    // An address that gives no entry leaves the stored list as it was.
    if (const std::optional<QString> entry = RecentServers::entryOfAddress(address))
        Preferences::standard().setObject(PreferenceKeys::recentServers,
                                          RecentServers::withJoined(entries(), *entry));
}

void JoinedServers::forget(const QString &entry) {
    const QStringList left = RecentServers::without(entries(), entry);
    // The last entry takes the key with it, so no empty list is stored.
    if (left.isEmpty())
        Preferences::standard().removeObject(PreferenceKeys::recentServers);
    else
        Preferences::standard().setObject(PreferenceKeys::recentServers, left);
}

void JoinedServers::openDialog() {
    auto *dialog = new JoinDialog(entries(), window);
    // open() returns at once and nothing here keeps the pointer, so the dialog has to delete
    // itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &JoinDialog::removeRequested, this, &JoinedServers::forget);
    // The dialog hands over a list entry; it is turned into a game address before `join` sees it.
    connect(dialog, &JoinDialog::joinRequested, this,
            [this](const QString &entry) { join(RecentServers::address(entry)); });
    dialog->open();
}
