// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include "core/launch/GameArguments.h"
#include "core/launch/GameStart.h"

class ProfilesPanel;
class QComboBox;
class WindowBinder;

// The game's settings as the window has them now: the stored ones, with the text of a field
// being typed in and the screen size the pop-up shows over them, so that a start uses what the
// player sees.
class EditedSettings {
  public:
    explicit EditedSettings(const WindowBinder &binder);

    // The screen size pop-up and the Environment field's owner, once the window has them.
    void setResolutions(QComboBox *popup);
    void setProfiles(ProfilesPanel *panel);

    GameArguments::ClientSettings client() const;
    GameArguments::ServerSettings server() const;
    // The "Run through" command and the extra environment.
    GameStart::ClientExtras clientExtras() const;

  private:
    // The text of the field bound to `key` as it stands, or `stored` when none is bound.
    QString edited(const QString &key, const QString &stored) const;

    const WindowBinder &binder;
    QPointer<QComboBox> resolutions;
    QPointer<ProfilesPanel> profiles;
};
