// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PaintWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace {

// Times an action up to the first paint of one widget. It first handles the events already queued,
// then puts a counting filter on the widget, runs the action and turns the event loop until the
// count moves or a second has passed.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

double PaintWait::untilPainted(QWidget *watched, const std::function<void()> &act) {
    // What an earlier input left to do is not this one's.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    PaintCounter counter;
    watched->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    act();
    // If `act` paints before it returns, the loop is skipped. Otherwise the count is checked
    // between rounds, so the time includes whatever else that round handled.
    while (counter.paints == 0 && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double us = double(clock.nsecsElapsed()) / 1000.0;
    watched->removeEventFilter(&counter);
    return counter.paints > 0 ? us : -1.0;
}
