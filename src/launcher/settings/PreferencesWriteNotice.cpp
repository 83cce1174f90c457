// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PreferencesWriteNotice.h"

#include <QPointer>
#include <QWidget>

#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/Alerts.h"

// Watches the preferences' write state and passes a failure's reason to a callback once per run of
// failures. The constructor connects first and then feeds in the current error, so a failure from
// before this object existed is reported as well. alerting() supplies a callback that shows an
// alert.
PreferencesWriteNotice::PreferencesWriteNotice(Preferences &preferences,
                                               std::function<void(const QString &)> show,
                                               QObject *parent)
    : QObject(parent), prefs(preferences), show(std::move(show)) {
    connect(&prefs, &Preferences::writeStateChanged, this, &PreferencesWriteNotice::update);
    update(prefs.currentWriteError());
}

void PreferencesWriteNotice::update(const QString &error) {
    // Once a failure: every later change would fail the same way until one lands.
    if (!error.isEmpty() && !failing)
        show(error);
    // An empty error re-arms the notice: full, full, empty, full calls `show` twice, for the first
    // and the last.
    failing = !error.isEmpty();
}

PreferencesWriteNotice *PreferencesWriteNotice::alerting(Preferences &preferences,
                                                         std::shared_ptr<Alerts> alerts,
                                                         QWidget *window, QObject *parent) {
    return new PreferencesWriteNotice(
        preferences,
        [&preferences, alerts, window = QPointer<QWidget>(window)](const QString &why) {
            const Bundle &strings = Bundle::main();
            alerts->beginCriticalAlertSheet(
                window, strings.localizedString("PrefsNotSavedAlertTitle"), QString(), QString(),
                strings.localizedString("PrefsNotSavedAlertMesg").arg(preferences.filePath(), why));
        },
        parent);
}
