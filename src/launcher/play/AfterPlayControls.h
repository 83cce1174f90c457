// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "play/LauncherTray.h"

class AfterPlay;
class ClientLaunch;
class GameStatusPanel;
class ProfilesPanel;
class QCheckBox;
class QMainWindow;
class QWidget;
class Workspace;

// After Play in the window: the watched game (AfterPlay) fed by the client starts and shown in
// the status panel, Play and the other client starts disabled while it runs, and the tray icon
// with its menu (Play with the profiles) and its setting.
class AfterPlayControls : public QObject {
    Q_OBJECT
  public:
    // `pages` gives the pages built so far, whose client starts are disabled.
    AfterPlayControls(QMainWindow *window, ClientLaunch *clients, GameStatusPanel *panel,
                      std::shared_ptr<Workspace> workspace, std::function<QList<QWidget *>()> pages,
                      QObject *parent = nullptr);

    AfterPlay *afterPlay() const { return watch; }
    // The tray, once the settings are filled in: `operations` without the profiles', which come
    // from `profiles` (none: no profiles in the menu).
    void setUpTray(LauncherTray::Operations operations, ProfilesPanel *profiles,
                   QCheckBox *setting);

  private:
    void enableClientStarts(bool enabled);

    QPointer<QMainWindow> window;
    AfterPlay *watch = nullptr;
    LauncherTray *tray = nullptr;
    std::function<QList<QWidget *>()> pages;
    QList<QPointer<QWidget>> disabledStarts;
};
