// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWindow;

// Brings the launcher's window forward when a later launcher hands over to it, with the desktop's
// activation token that later launcher was started with: without it a Wayland desktop refuses
// the focus to a window that asks for it by itself.
namespace WindowActivation {

// `platformName` is the Qt platform the window lives on (QGuiApplication::platformName()).
// On Wayland the token goes where Qt's Wayland support takes it from on the next activation
// (XDG_ACTIVATION_TOKEN); on X11 the window takes it as its startup-notification id and that
// startup is declared ended. Then the window asks to be activated.
void activate(QWindow *window, const QString &token, const QString &platformName);

}  // namespace WindowActivation
