// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Bundle;
class QAction;
class QMainWindow;
class QToolBar;

// The window's toolbar: one checkable item a page (label and image by the page's key, Ctrl+1 …
// Ctrl+5), a flexible space, and Help (F1). Each item carries its identifier and its tag; the
// tag is the identifier's integer value, 0 for the two that are no page.
namespace PageToolBar {

struct Built {
    QToolBar *toolBar = nullptr;
    QHash<QString, QAction *> items;  // by identifier
};

// Builds the toolbar of `identifiers` (page numbers, then `flexibleSpace`, then "Help") and
// adds it to `window`. The page items form one exclusive group; none is checked or connected.
Built build(QMainWindow *window, const QStringList &identifiers, const QString &flexibleSpace,
            const Bundle &bundle);

// The integer a text starts with, 0 when it starts with no digit ("12x" is 12, "Help" is 0).
int intValue(const QString &text);

}  // namespace PageToolBar
