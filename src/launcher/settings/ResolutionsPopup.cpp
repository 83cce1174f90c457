// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ResolutionsPopup.h"

#include <QComboBox>

#include "core/pages/ResolutionList.h"
#include "platform/desktop/DisplayList.h"

namespace ResolutionsPopup {

void fill(QComboBox &popup, DisplayList &displays) {
    popup.clear();
    // If no active displays are reported, the pop-up stays empty.
    if (const auto active = displays.activeDisplays(ResolutionList::maxDisplays))
        for (quint32 display : *active)
            addDisplay(popup, displays, display);
}

void select(QComboBox &popup, int remembered) {
    const int index = ResolutionList::selectedIndex(remembered, popup.count());
    // A negative index leaves the selection as it was.
    if (index >= 0)
        popup.setCurrentIndex(index);
}

void addDisplay(QComboBox &popup, DisplayList &displays, quint32 display) {
    const auto modes = displays.availableModes(display);
    if (!modes || modes->isEmpty())
        return;
    // The titles already present are passed along so that shared sizes are not repeated: after
    // 1920x1080, a display with 1920x1080 and 1280x720 adds only the second.
    QStringList held;
    held.reserve(popup.count());
    for (int i = 0; i < popup.count(); ++i)
        held.append(popup.itemText(i));
    popup.addItems(ResolutionList::newTitles(held, *modes));
}

}  // namespace ResolutionsPopup
