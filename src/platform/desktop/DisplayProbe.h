// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a window could be opened at all, asked before the application object exists: Qt's
// application object ends the process when its platform finds no display, with no word of our
// own. Only the desktop platforms are probed (X11, Wayland); any other platform Qt is asked
// for (offscreen, vnc, eglfs, …) is left to Qt.
namespace DisplayProbe {

// `platform` is the value of Qt's -platform option ("" when not given), else QT_QPA_PLATFORM is
// read; `display` the value of the X11 -display option, else DISPLAY. A list of platforms
// ("wayland;xcb") can open a window when any of them can.
bool canOpenWindow(const QString &platform, const QString &display);

// The X server that answered keeps the probe's connection until this is called, once the
// application object holds a connection of its own: an X server resets when its last client
// leaves (Xvfb and a bare X session do), and one the probe left would refuse the application's
// connection while it resets.
void releaseConnection();

}  // namespace DisplayProbe
