// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Holds back a widget's repaints while its contents change in quick succession (a scan filling a
// long list), painting it at most once an interval instead of after every change. Inactive, the
// widget paints as usual.
class PaintThrottle : public QObject {
    Q_OBJECT
  public:
    PaintThrottle(QWidget *widget, int intervalMilliseconds, QObject *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return timer.isActive(); }
    // While active, paints once as soon as the event loop is free, as for a change the user
    // made and waits to see.
    void paintSoon();

  private:
    void paintNow();

    QPointer<QWidget> widget;
    QTimer timer;
    QTimer soon;
};
