// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class LauncherTray;
class Preferences;
class QCheckBox;

// "Show in the tray" and the tray it asks for: the icon shown as the setting says, and the setting
// greyed out, with its reason under it and in its tooltip, while the desktop has no tray.
class TraySetting : public QObject {
    Q_OBJECT
  public:
    // `setting` may be null (a window without it): the icon still follows the preference.
    TraySetting(QCheckBox *setting, LauncherTray *tray, Preferences &preferences,
                QObject *parent = nullptr);

  private:
    void show();

    QPointer<QCheckBox> setting;
    QPointer<LauncherTray> tray;
    Preferences &prefs;
};
