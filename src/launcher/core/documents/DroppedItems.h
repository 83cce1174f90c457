// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "core/catalogue/FileRoles.h"

// What a drop on the window asks to open: the maps and demos among its files and its game
// addresses, in the order dropped. Everything else in it is left out; a drop left with nothing
// is refused while it is still being dragged.
namespace DroppedItems {

struct Item {
    enum class Kind { File, Address };
    Kind kind;
    QString text;  // a file's absolute path (as dropped, links not resolved), or the address
    bool operator==(const Item &) const = default;
};

// A file counts when its extension has a role and it is a regular file (through links) that can
// be read; a folder, a dangling link or an unreadable file does not. An address counts when its
// host is usable.
QList<Item> fromUrls(const QList<QUrl> &urls, const FileRoles::Table &roles);

// The game addresses in a dragged text, one a line.
QList<Item> fromText(const QString &text);

}  // namespace DroppedItems
