// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/PaintThrottle.h"

#include <QWidget>

// Keeps a widget's updates switched off and opens them for one immediate repaint at a time. The
// repeating timer drives those repaints and, by running, also marks the throttle as active.
PaintThrottle::PaintThrottle(QWidget *w, int intervalMilliseconds, QObject *parent)
    : QObject(parent), widget(w) {
    timer.setInterval(intervalMilliseconds);
    connect(&timer, &QTimer::timeout, this, &PaintThrottle::paintNow);
    soon.setSingleShot(true);
    soon.setInterval(0);
    connect(&soon, &QTimer::timeout, this, &PaintThrottle::paintNow);
}

void PaintThrottle::paintSoon() {
    if (isActive() && !soon.isActive())
        soon.start();
}

void PaintThrottle::setActive(bool active) {
    if (active == isActive() || !widget)
        return;
    if (active) {
        widget->setUpdatesEnabled(false);
        timer.start();
    } else {
        timer.stop();
        // A paint left queued would run after the stop and switch updates off again.
        soon.stop();
        widget->setUpdatesEnabled(true);  // schedules a full repaint
    }
}

void PaintThrottle::paintNow() {
    if (!widget)
        return;
    widget->setUpdatesEnabled(true);
    // Paints before returning; a mere update would be queued and then lost.
    widget->repaint();
    // Repaints asked for meanwhile are dropped until the next interval.
    widget->setUpdatesEnabled(false);
}
