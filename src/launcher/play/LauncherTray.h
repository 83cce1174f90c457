// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;

// The launcher's icon in the desktop's tray ("Show in the tray"): Show/Hide, Play, Start/Stop
// Server and Quit. While it is shown, closing the window with a server running hides the window
// and the server runs on. Where the desktop has no tray the icon is never made; a tray that goes
// away while the window is hidden brings the window back, so it is never out of reach.
class LauncherTray : public QObject {
    Q_OBJECT
  public:
    struct Operations {
        std::function<void()> play;
        std::function<void()> toggleServer;
        std::function<bool()> serverRunning;
        std::function<void()> quit;
        // The saved profiles (Default not among them), the chosen one (none: Default), and a
        // play with one of them chosen; without saved profiles Play is a plain entry.
        std::function<QStringList()> profiles;
        std::function<std::optional<QString>()> chosenProfile;
        std::function<void(const std::optional<QString> &)> playProfile;
    };

    LauncherTray(QMainWindow *window, QIcon icon, Operations operations, QObject *parent = nullptr);
    ~LauncherTray() override;

    // Whether the desktop offers a tray now.
    static bool isAvailable();
    // Shows the icon, or takes it away; nothing where there is no tray.
    void setWanted(bool wanted);
    bool isShown() const;
    // The entries and the tooltip after a change of the server or the game.
    void update();
    void setPlayEnabled(bool enabled);
    // The icon's menu (its entries by object name), and its tooltip, as they stand.
    QMenu *menu() const { return trayMenu; }
    QString toolTip() const;
    // The Play entry, where a submenu of choices can go.
    QAction *playAction() const { return play; }

  signals:
    // The desktop's tray came or went.
    void availabilityChanged(bool available);

  private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void trayChanged();
    void toggleWindow();
    void fillProfiles();

    QPointer<QMainWindow> window;
    Operations ops;
    QMenu *trayMenu = nullptr;
    QAction *showHide = nullptr;
    QAction *play = nullptr;
    QMenu *profileMenu = nullptr;
    QAction *server = nullptr;
    QAction *quit = nullptr;
    QIcon windowIcon;
    QSystemTrayIcon *icon = nullptr;
    bool wanted = false;
    bool available = false;
};
