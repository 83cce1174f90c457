// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/WindowDrops.h"

#include <QUrl>
#include <QWidget>

#include "platform/widgets/WindowDropTarget.h"

namespace WindowDrops {

void accept(QWidget *window, Openers openers) {
    // Addresses come as text only when the drop carries no files or links.
    const auto dropped = [roles = openers.fileRoles](const QList<QUrl> &urls, const QString &text) {
        return urls.isEmpty() ? DroppedItems::fromText(text)
                              : DroppedItems::fromUrls(urls, roles());
    };
    if (window)
        new WindowDropTarget(
            window,
            [dropped](const QList<QUrl> &urls, const QString &text) {
                return !dropped(urls, text).isEmpty();
            },
            [dropped, openers](const QList<QUrl> &urls, const QString &text) {
                open(dropped(urls, text), openers);
            });
}

void open(const QList<DroppedItems::Item> &items, const Openers &openers) {
    // The first that starts a client ends the launcher.
    for (const DroppedItems::Item &item : items) {
        if (openers.ending())
            break;
        if (item.kind == DroppedItems::Item::Kind::File)
            openers.openFile(item.text);
        else
            openers.openAddress(item.text);
    }
}

}  // namespace WindowDrops
