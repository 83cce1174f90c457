// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Bundle;
class QAction;
class QMainWindow;
class QToolBar;
struct WindowDescription;

// The window's toolbar: one checkable item a page (label and image by the page's key, Ctrl+1 …
// Ctrl+5), a flexible space, and Help (F1). Each item carries its identifier and its tag; the
// tag is the identifier's integer value, 0 for the two that are no page.
namespace PageToolBar {

struct Built {
    QToolBar *toolBar = nullptr;
    QHash<QString, QAction *> items;  // by identifier
};

// The identifier of the flexible space between the page items and Help.
inline const QString flexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItemIdentifier");

// The identifiers of the pages the window has ("1" to "5"), in increasing page number: the items
// that can be selected. A new list on every call.
QStringList selectableIdentifiers(const WindowDescription &description);
// Those, then the flexible space, then "Help": the toolbar's items in order.
QStringList defaultIdentifiers(const WindowDescription &description);

// Builds the toolbar of `identifiers` (page numbers, then the flexible space, then "Help") and
// adds it to `window`. The page items form one exclusive group; none is checked or connected.
Built build(QMainWindow *window, const QStringList &identifiers, const Bundle &bundle);

// The integer a text starts with, 0 when it starts with no digit ("12x" is 12, "Help" is 0).
int intValue(const QString &text);

}  // namespace PageToolBar
