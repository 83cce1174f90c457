// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include "Launcher.h"
#include "pages/PageSwitcher.h"
#include "pages/PageToolBar.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"

// Builds the tool bar and ties its items to the window's pages by tag: 1 to 5 for pages, 0 for
// help. Items are made for pages already built and for those left for later, so the bar is
// complete from the start. switchViews() builds the waiting pages when one of them is first asked
// for.
QWidget *Launcher::pageForTag(int tag) const {
    const std::array<QWidget *, 5> views{view1, view2, view3, view4, view5};
    return tag >= 1 && tag <= 5 ? views[tag - 1] : nullptr;
}

// With only page 1 built, pageForTag(2) is null but later[1] is true, so page 2 still counts.
bool Launcher::hasPage(int tag) const {
    return pageForTag(tag) || (tag >= 1 && tag <= 5 && description.later[tag - 1]);
}

void Launcher::initToolBar() {
    pages->recordDesignedSizes();
    const QStringList defaults = toolbarDefaultItemIdentifiers();
    const PageToolBar::Built built =
        PageToolBar::build(window, defaults, FlexibleSpaceItemIdentifier, Bundle::main());
    toolBarItems = built.items;
    pages->setToolBar(built.toolBar);

    QAction *first = toolBarItems.value(defaults.first());
    // Marked before the page items are connected, so that selecting it shows the page only once.
    first->setChecked(true);
    for (QAction *item : std::as_const(toolBarItems)) {
        if (item->property("tag").toInt() == 0)
            connect(item, &QAction::triggered, this, [this, item] { helpAction(item); });
        else
            pages->connectItem(item, [this](QAction *page) { switchViews(page); });
    }
    switchViews(first);
}

void Launcher::switchViews(QObject *sender) {
    // A null sender, or one without a tag, gives 0, which matches no page.
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (!pageForTag(tag) && hasPage(tag))
        buildLaterPages();
    pages->show(tag);
}

QAction *Launcher::toolbarItemForItemIdentifier(const QString &identifier) const {
    return toolBarItems.value(identifier);
}

QStringList Launcher::toolbarAllowedItemIdentifiers() const {
    return toolbarDefaultItemIdentifiers();
}

QStringList Launcher::toolbarDefaultItemIdentifiers() const {
    QStringList identifiers = toolbarSelectableItemIdentifiers();
    // Added after the page numbers, so the first identifier is a page's whenever there is one.
    identifiers << FlexibleSpaceItemIdentifier << QStringLiteral("Help");
    return identifiers;
}

QStringList Launcher::toolbarSelectableItemIdentifiers() const {
    QStringList identifiers;
    for (int k = 1; k <= 5; ++k)
        if (hasPage(k))
            identifiers << QString::number(k);
    return identifiers;
}

void Launcher::helpAction(QObject *) {
    // Cleaning drops a trailing slash, with which QFileInfo would take the bundle itself as the
    // directory: /Apps/X.app/ must give /Apps/README.html.
    const QString bundlePath = QDir::cleanPath(Bundle::main().bundlePath());
    svc.workspace->openFile(QFileInfo(bundlePath).dir().filePath(QStringLiteral("README.html")));
}
