// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PreferencesWriteNotice.h"

#include "platform/storage/Preferences.h"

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
    failing = !error.isEmpty();
}
