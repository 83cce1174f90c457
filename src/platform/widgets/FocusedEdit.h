// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace FocusedEdit {

// Commits what is being typed in the field that has the focus in `window` (a line edit, a spin
// box). The focus stays where it is: a button pressed with the keyboard keeps it for the next
// press, a field for more typing.
void commit(QWidget *window);

}  // namespace FocusedEdit
