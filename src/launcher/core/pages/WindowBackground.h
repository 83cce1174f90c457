// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The window's background: the launcher's light grey where the palette's text reads well on it
// (a light palette), else the palette's own window colour (dark and high-contrast palettes), and
// text that stays readable on it whatever the palette gives.
namespace WindowBackground {

// The grey the window has under a light palette.
QColor grey();
// The contrast of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);
// What text needs against its background, at the least.
constexpr double minimumContrast = 4.5;
// `palette` with its window colour chosen as above, and its window and button text made black or
// white where the palette's own would not read on that background.
QPalette adjusted(const QPalette &palette);

}  // namespace WindowBackground
