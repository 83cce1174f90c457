// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/LauncherTray.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>

#include "core/settings/Extras.h"

namespace {

// The desktop's tray host on the session bus (the StatusNotifierItem protocol's watcher).
const QString trayWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

QString product() {
    return QLatin1String(productName);
}

}  // namespace

// Builds the menu once; update() rewrites its texts and profiles each time it is about to open, so
// they need not follow every change. No icon is made here: that waits for setWanted(true). The
// event filter on the window is what lets a close hide it instead.
LauncherTray::LauncherTray(QMainWindow *w, QIcon launcherIcon, Operations operations,
                           QObject *parent)
    : QObject(parent), window(w), ops(std::move(operations)), windowIcon(std::move(launcherIcon)) {
    // Without a parent, as a menu can only be owned by a widget and this is none; the destructor
    // deletes it. The profile menu belongs to it and goes with it.
    trayMenu = new QMenu;
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    showHide = trayMenu->addAction(tr("Hide"), this, &LauncherTray::toggleWindow);
    showHide->setObjectName(QStringLiteral("trayShowHide"));
    // With profiles, Play opens a submenu and its entries do the starting, so the action itself
    // must then start nothing.
    play = trayMenu->addAction(tr("Play"), this, [this] {
        if (!play->menu())
            ops.play();
    });
    play->setObjectName(QStringLiteral("trayPlay"));
    profileMenu = new QMenu(trayMenu);
    profileMenu->setObjectName(QStringLiteral("trayProfiles"));
    server = trayMenu->addAction(tr("Start Server"), this, [this] {
        ops.toggleServer();
        update();
    });
    server->setObjectName(QStringLiteral("trayServer"));
    trayMenu->addSeparator();
    quit = trayMenu->addAction(tr("Quit"), this, [this] { ops.quit(); });
    quit->setObjectName(QStringLiteral("trayQuit"));
    connect(trayMenu, &QMenu::aboutToShow, this, &LauncherTray::update);

    available = isAvailable();
    // A tray that comes or goes while the launcher runs.
    auto *watcher = new QDBusServiceWatcher(trayWatcher, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LauncherTray::trayChanged);
    if (window)
        window->installEventFilter(this);
}

// The icon goes first, since it refers to the menu.
LauncherTray::~LauncherTray() {
    delete icon;
    delete trayMenu;
}

bool LauncherTray::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Keeps the wish apart from whether a tray exists: an icon is there only when both hold. Calling
// it again with nothing changed does nothing, which trayChanged() relies on.
void LauncherTray::setWanted(bool w) {
    wanted = w;
    if (wanted && available && !icon) {
        icon = new QSystemTrayIcon(windowIcon, this);
        icon->setContextMenu(trayMenu);
        connect(icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        toggleWindow();
                });
        // Before the icon appears, so that its tooltip and the menu texts are right from the
        // start.
        update();
        icon->show();
    } else if (!(wanted && available) && icon) {
        delete icon;
        icon = nullptr;
        // Nothing else would bring a hidden window back.
        if (window && !window->isVisible())
            window->show();
    }
}

bool LauncherTray::isShown() const {
    return icon && icon->isVisible();
}

// A change of the bus name's owner need not change availability, so only a real difference goes
// on. The stored wish is then applied again: the icon returns with the tray if it was wanted, and
// goes with it otherwise.
void LauncherTray::trayChanged() {
    const bool now = isAvailable();
    if (now == available)
        return;
    available = now;
    setWanted(wanted);
    emit availabilityChanged(available);
}

void LauncherTray::toggleWindow() {
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
    } else {
        // Showing alone may leave the window behind others, so it is also raised and given the
        // focus.
        window->show();
        window->raise();
        window->activateWindow();
    }
    update();
}

// Mentions the hidden window only along with a running server. A missing serverRunning operation
// counts as no server.
QString LauncherTray::toolTip() const {
    const bool running = ops.serverRunning && ops.serverRunning();
    if (running && window && !window->isVisible())
        return tr("%1 launcher: the server is running; the window is hidden").arg(product());
    if (running)
        return tr("%1 launcher: the server is running").arg(product());
    return tr("%1 launcher").arg(product());
}

// Reads the window and the server afresh instead of keeping their state, so it can be called at
// any time, with or without an icon.
void LauncherTray::update() {
    const bool running = ops.serverRunning && ops.serverRunning();
    showHide->setText(window && window->isVisible() ? tr("Hide") : tr("Show"));
    server->setText(running ? tr("Stop Server") : tr("Start Server"));
    fillProfiles();
    if (icon)
        icon->setToolTip(toolTip());
}

// Rebuilds the submenu from the current names. With none, it is detached and Play becomes a plain
// action again.
void LauncherTray::fillProfiles() {
    const QStringList names = ops.profiles ? ops.profiles() : QStringList();
    if (names.isEmpty()) {
        play->setMenu(nullptr);
        return;
    }
    profileMenu->clear();
    const std::optional<QString> chosen = ops.chosenProfile ? ops.chosenProfile() : std::nullopt;
    // Each entry keeps its own copy of the name, as it is used long after the loop. No chosen
    // profile equals the Default entry's empty name, so Default is then the one checked.
    const auto add = [this, &chosen](const QString &text, const std::optional<QString> &name) {
        QAction *entry = profileMenu->addAction(text, this, [this, name] {
            if (ops.playProfile)
                ops.playProfile(name);
        });
        entry->setCheckable(true);
        entry->setChecked(chosen == name);
    };
    add(tr("Default"), std::nullopt);
    // A name is shown as written: an '&' in it marks no shortcut.
    for (const QString &name : names)
        add(QString(name).replace(u'&', QStringLiteral("&&")), name);
    play->setMenu(profileMenu);
}

// Acts on the Play action, so the submenu with the profiles is closed off along with it.
void LauncherTray::setPlayEnabled(bool enabled) {
    play->setEnabled(enabled);
}

bool LauncherTray::eventFilter(QObject *watched, QEvent *event) {
    // The event type first: the window's own events come here while it is being destroyed too,
    // when it is no longer a main window to compare with.
    if (event->type() == QEvent::Close && watched == window && isShown() && ops.serverRunning &&
        ops.serverRunning()) {
        // Ignoring the event keeps the window open, and returning true keeps it from the window's
        // own close handling. This needs the icon on show, or the hidden window could not be
        // brought back, and a running server; otherwise the close goes on as usual.
        event->ignore();
        window->hide();
        update();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
