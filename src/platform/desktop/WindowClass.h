// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWindow;

// The window's class, by which a dock or task bar matches it to its desktop entry: on X11 both
// parts of WM_CLASS become `desktopId` (the entry's StartupWMClass); on Wayland the application
// id comes from QGuiApplication::desktopFileName, so nothing is done here. Call it after the
// native window exists and before it is first shown: window managers read WM_CLASS on mapping.
namespace WindowClass {

void apply(QWindow *window, const QString &desktopId);

// The WM_CLASS the window has now, instance and class ("" off X11), for tests.
QStringList x11Class(QWindow *window);

}  // namespace WindowClass
