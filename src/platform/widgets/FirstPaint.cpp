// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FirstPaint.h"

#include <QEvent>

// Each call makes a helper, a child of the window, with two routes to the same fire(): the
// window's first paint event or the timer. Whichever comes first empties `act`, so the other finds
// nothing to run.
void FirstPaint::then(QWidget *window, std::function<void()> act, int patienceMilliseconds) {
    new FirstPaint(window, std::move(act), patienceMilliseconds);
}

FirstPaint::FirstPaint(QWidget *window, std::function<void()> a, int patienceMilliseconds)
    : QObject(window), act(std::move(a)) {
    window->installEventFilter(this);
    patience.setSingleShot(true);
    connect(&patience, &QTimer::timeout, this, &FirstPaint::fire);
    patience.start(patienceMilliseconds);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event) {
    // The paint is under way here; what follows runs once it has reached the screen.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        patience.stop();
        QTimer::singleShot(0, this, &FirstPaint::fire);
    }
    return false;
}

void FirstPaint::fire() {
    if (!act)
        return;
    patience.stop();
    parent()->removeEventFilter(this);
    // `run` is a local copy and nothing touches a member after it, so the callback may destroy the
    // window, and this object with it.
    const auto run = std::exchange(act, nullptr);
    deleteLater();
    run();
}
