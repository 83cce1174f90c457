#include <QMainWindow>

#include "Launcher.h"

void Launcher::initToolBar() {
    if (view1)
        window->setCentralWidget(view1);
}
void Launcher::switchViews(QObject *) {}
QAction *Launcher::toolbarItemForItemIdentifier(const QString &identifier) const {
    return toolBarItems.value(identifier);
}
QStringList Launcher::toolbarAllowedItemIdentifiers() const {
    return toolbarDefaultItemIdentifiers();
}
QStringList Launcher::toolbarDefaultItemIdentifiers() const {
    return {};
}
QStringList Launcher::toolbarSelectableItemIdentifiers() const {
    return {};
}
void Launcher::helpAction(QObject *) {}
