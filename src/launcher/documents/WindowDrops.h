// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "core/documents/DroppedItems.h"

class QWidget;

// Drops on the window: one is taken when it holds something to open (its files and links, told
// apart by the file-role table, or else the addresses in its text), and its items are opened one
// by one as the desktop's documents and addresses are, until one start ends the launcher.
namespace WindowDrops {

struct Openers {
    std::function<const QHash<QString, QString> &()> fileRoles;
    std::function<void(const QString &file)> openFile;
    std::function<void(const QString &address)> openAddress;
    // The launcher is ending with a client it started: nothing more is opened.
    std::function<bool()> ending;
};

// Makes `window` the drop target (a child of it).
void accept(QWidget *window, Openers openers);
void open(const QList<DroppedItems::Item> &items, const Openers &openers);

}  // namespace WindowDrops
