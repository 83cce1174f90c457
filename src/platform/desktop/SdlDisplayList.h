#pragma once

#include <QList>

#include "platform/desktop/DisplayList.h"

// The displays the game can use, as SDL's video subsystem lists them: each active display's
// modes in SDL's order. SDL is started for the moment of the question and let go at once. When SDL
// has no real video driver (dummy, offscreen) or cannot start, the sizes of Qt's screens serve.
// activeDisplays() takes a fresh snapshot; availableModes() answers from the latest one.
class SdlDisplayList : public DisplayList {
  public:
    std::optional<QList<quint32>> activeDisplays(int max) override;
    std::optional<QList<DisplayMode>> availableModes(quint32 display) override;

  private:
    void takeSnapshot();

    // One entry per display, in the platform's order; the display identifier is its index.
    QList<QList<DisplayMode>> modes;
    bool taken = false;
};
