// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/desktop/DisplayList.h"

// The screen sizes the resolution pop-up offers: one "W x H" title per distinct size, in the
// order first met, the first display's modes first. The game arguments take the title apart at
// " x ", so its form is fixed.
namespace ResolutionList {

// The platform is asked for no more displays than this.
inline constexpr int maxDisplays = 16;

// "%i x %i", width first; a missing width or height counts as 0.
QString title(const DisplayMode &mode);
// The titles of `modes` that neither `held` nor an earlier mode already gives, in mode order.
QStringList newTitles(const QStringList &held, const QList<DisplayMode> &modes);
// The item a remembered index selects among `count` items: the index itself when it names
// an item, else the first item, or -1 when there is none.
int selectedIndex(int remembered, int count);
}  // namespace ResolutionList
