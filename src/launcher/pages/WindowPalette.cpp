// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/WindowPalette.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "core/pages/WindowBackground.h"

// Sets an adjusted form of the application's palette on the window at construction, and again each
// time the application object receives a palette change.
WindowPalette::WindowPalette(QWidget *window, QObject *parent) : QObject(parent), window(window) {
    apply();
    qApp->installEventFilter(this);
}

void WindowPalette::apply() {
    if (window)
        window->setPalette(WindowBackground::adjusted(QApplication::palette(window)));
}

bool WindowPalette::eventFilter(QObject *watched, QEvent *event) {
    // A filter on qApp sees the events of other objects too.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp)
        apply();
    return QObject::eventFilter(watched, event);
}
