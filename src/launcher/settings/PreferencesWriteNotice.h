// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class Alerts;
class Preferences;
class QWidget;

// Tells the user, once each time it starts to happen, that their settings are not reaching the
// disk (a full disk, a folder that cannot be written): standard error alone is not seen.
class PreferencesWriteNotice : public QObject {
    Q_OBJECT
  public:
    // `show` gets the reason; it is called at once when the store's last write already failed.
    PreferencesWriteNotice(Preferences &preferences, std::function<void(const QString &)> show,
                           QObject *parent = nullptr);

    // One whose notice is the alert "PrefsNotSavedAlert…" on `window`.
    static PreferencesWriteNotice *alerting(Preferences &preferences,
                                            std::shared_ptr<Alerts> alerts, QWidget *window,
                                            QObject *parent);

  private:
    void update(const QString &error);

    Preferences &prefs;
    std::function<void(const QString &)> show;
    bool failing = false;
};
