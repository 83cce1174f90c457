// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class DisplayList;
class QComboBox;

// The screen size pop-up filled from the displays: each size once, in the displays' order.
namespace ResolutionsPopup {

// Empties `popup` and adds the sizes of every active display. The "resolution" preference is
// left as it is: the binder stores a choice only on the user's `activated`.
void fill(QComboBox &popup, DisplayList &displays);
// Selects the entry `remembered` (the "resolution" preference) names, as far as there is one.
void select(QComboBox &popup, int remembered);
// Adds the sizes of `display` the pop-up does not offer yet.
void addDisplay(QComboBox &popup, DisplayList &displays, quint32 display);

}  // namespace ResolutionsPopup
