// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QMainWindow>

#include "Launcher.h"
#include "pages/PageSwitcher.h"
#include "pages/PageToolBar.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"

// Builds the toolbar from the window description and turns its clicks into page changes. An item's
// tag property picks the route: 0 opens the help file, any other number goes to switchViews.
// initToolBar fills toolBarItems, so identifier lookups give null before it has run.
void Launcher::initToolBar() {
    pages->recordDesignedSizes();
    const QStringList defaults = toolbarDefaultItemIdentifiers();
    const PageToolBar::Built built = PageToolBar::build(window, defaults, Bundle::main());
    toolBarItems = built.items;
    pages->setToolBar(built.toolBar);

    // The first default identifier decides the page shown at start, so the list must not be empty.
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
    const int tag = sender ? sender->property("tag").toInt() : 0;
    // After loadFirstPage, page(3) is null but later[2] is true, so a click on page 3 builds the
    // waiting pages before it is shown; a tag the description lacks builds nothing.
    if (!description.page(tag) && description.hasPage(tag))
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
    return PageToolBar::defaultIdentifiers(description);
}

QStringList Launcher::toolbarSelectableItemIdentifiers() const {
    return PageToolBar::selectableIdentifiers(description);
}

void Launcher::helpAction(QObject *) {
    svc.workspace->openFile(Bundle::main().pathBeside(QStringLiteral("README.html")));
}
