// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ScreenSizes.h"

#include <QComboBox>

#include "core/settings/PreferenceKeys.h"
#include "platform/desktop/DisplayList.h"
#include "platform/storage/Preferences.h"
#include "settings/ResolutionsPopup.h"

// Ties the asking of the displays to the pop-up: start() sets the wait going, its answer fills the
// pop-up and gives the cursor back, and its play is passed on as this object's own signal.
// setPopup() has to come before start(), which does nothing without a pop-up.
ScreenSizes::ScreenSizes(QWidget *window, std::shared_ptr<DisplayList> displays, QObject *parent)
    : QObject(parent),
      window(window),
      displays(std::move(displays)),
      wait(new DisplayModesWait(this)) {
    connect(wait, &DisplayModesWait::deferred, this, [this] {
        // The bare name would mean the constructor's parameter; the member is a QPointer and reads
        // as null once the window is destroyed.
        if (this->window)
            this->window->setCursor(Qt::BusyCursor);
    });
    connect(wait, &DisplayModesWait::known, this, [this] {
        fill();
        if (this->window)
            this->window->unsetCursor();
    });
    connect(wait, &DisplayModesWait::play, this, &ScreenSizes::play);
}

void ScreenSizes::setPopup(QComboBox *comboBox) {
    popup = comboBox;
}

void ScreenSizes::start() {
    // The window is shown while the displays are asked; the pop-up fills once they answer.
    if (popup)
        wait->start(*displays);
}

void ScreenSizes::fill() {
    if (!popup)
        return;
    // Refilling empties the pop-up, so the stored size is selected anew after it.
    ResolutionsPopup::fill(*popup, *displays);
    ResolutionsPopup::select(*popup,
                             Preferences::standard().integerForKey(PreferenceKeys::resolution));
}

void ScreenSizes::addDisplay(quint32 display) {
    if (popup && displays)
        ResolutionsPopup::addDisplay(*popup, *displays, display);
}

bool ScreenSizes::defer(const DisplayModesWait::Request &request) {
    return wait->defer(request);
}
