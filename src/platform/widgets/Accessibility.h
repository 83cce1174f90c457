// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the launcher adds to Qt's accessibility, for every window: the interfaces of pop-ups,
// text fields and widgets given a role of their own, and the focus said first. When the
// keyboard focus moves, Qt tells assistive technology about the new control's selection and
// caret before the focus itself, and a screen reader then takes the control as already known
// and says nothing of it; so those reports wait until the focus has been told. A field left
// with its text selected is unselected without a word ("text unselected" of a field left
// behind), a table that takes the focus tells which row is current, and a control that loses
// the focus to nothing (its page taken off show) is not told as focused once more. A spin box
// stepped by a key says its new value alone.
namespace Accessibility {

// Safe to call more than once; needs the application object.
void install();

}  // namespace Accessibility
