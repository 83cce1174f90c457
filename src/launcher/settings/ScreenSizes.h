// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "core/launch/DisplayModesWait.h"

class DisplayList;
class QComboBox;
class QWidget;

// The screen sizes the pop-up offers: the displays asked once at start without waiting, the
// pop-up filled with their sizes and showing the stored one when they answer. A Play asked for
// before then waits, the window's cursor busy meanwhile, and comes back as `play` once the
// pop-up shows the sizes, so that the game gets what it shows.
class ScreenSizes : public QObject {
    Q_OBJECT
  public:
    ScreenSizes(QWidget *window, std::shared_ptr<DisplayList> displays, QObject *parent = nullptr);

    // The pop-up (none without a Main page); it may come later than the sizes' owner.
    void setPopup(QComboBox *popup);
    // Asks the displays, once there is a pop-up to fill.
    void start();
    // Fills the pop-up anew from every active display and selects the stored size.
    void fill();
    // Adds the sizes of `display` the pop-up does not offer yet.
    void addDisplay(quint32 display);
    // Keeps `request` until the sizes are known; false when they are and it can be made now.
    bool defer(const DisplayModesWait::Request &request);

  signals:
    void play(const DisplayModesWait::Request &request);

  private:
    QPointer<QWidget> window;
    QPointer<QComboBox> popup;
    std::shared_ptr<DisplayList> displays;
    DisplayModesWait *wait;
};
