// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/EditedSettings.h"

#include <QComboBox>

#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/UserFolder.h"
#include "platform/widgets/WindowBinder.h"
#include "profiles/ProfilesPanel.h"

// The stored settings are read afresh from the standard preferences on each call, and the text of
// fields still being edited, which the binder looks up by preference key, is laid over them.
// Nothing is cached, so a result is a snapshot of the moment of the call. The pop-up and the panel
// are held as guarded pointers: before they are set, or once they are destroyed, the stored values
// stand. The binder is held by reference and must outlive this object.
EditedSettings::EditedSettings(const WindowBinder &binder) : binder(binder) {}

void EditedSettings::setResolutions(QComboBox *popup) {
    resolutions = popup;
}

void EditedSettings::setProfiles(ProfilesPanel *panel) {
    profiles = panel;
}

QString EditedSettings::edited(const QString &key, const QString &stored) const {
    // An edited text that is empty still wins: a field cleared over a stored "abc" gives "", not
    // "abc".
    return binder.editedText(key).value_or(stored);
}

GameArguments::ClientSettings EditedSettings::client() const {
    auto settings =
        GameArguments::ClientSettings::read(Preferences::standard(), UserFolder::path());
    // With no entry selected the index is -1, and the stored title is kept.
    if (resolutions && resolutions->currentIndex() >= 0)
        settings.resolutionTitle = resolutions->currentText();
    settings.name = edited(PreferenceKeys::name, settings.name);
    settings.advancedOptions = edited(PreferenceKeys::advancedOptions, settings.advancedOptions);
    return settings;
}

GameArguments::ServerSettings EditedSettings::server() const {
    auto settings =
        GameArguments::ServerSettings::read(Preferences::standard(), UserFolder::path());
    settings.options = edited(PreferenceKeys::serverOptions, settings.options);
    settings.description = edited(PreferenceKeys::serverDescription, settings.description);
    settings.password = edited(PreferenceKeys::serverPassword, settings.password);
    return settings;
}

GameStart::ClientExtras EditedSettings::clientExtras() const {
    const Preferences &prefs = Preferences::standard();
    GameStart::ClientExtras extras;
    extras.runThrough = edited(PreferenceKeys::runThrough,
                               prefs.stringForKey(PreferenceKeys::runThrough).value_or(""));
    extras.environment = profiles ? profiles->editedEnvironment()
                                  : prefs.stringForKey(PreferenceKeys::environment).value_or("");
    return extras;
}
