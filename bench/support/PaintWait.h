// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

// The time from an input to the paint it brings: what a user feels as the answer to a keystroke
// or a click.
namespace PaintWait {

// Microseconds from the start of `act` until `watched` has painted and the events that paint
// brought have been handled; negative when no paint came within a second.
double untilPainted(QWidget *watched, const std::function<void()> &act);

}  // namespace PaintWait
