// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The console's line and rectangle arithmetic, in its own flipped coordinates (origin top left,
// y down), single precision as the drawing code uses it. Pure functions: the view feeds in the
// visible rectangle and the list's change, and applies the answers to its widgets.
namespace ConsoleGeometry {

constexpr float lineHeight = 12.0f;
constexpr float leftInset = 2.0f;
constexpr float documentWidth = 500.0f;
constexpr int fontPixelSize = 10;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float bottom() const { return y + height; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

// Line i spans y lineHeight*i to lineHeight*(i + 1) across the whole document width.
Rect lineRect(qsizetype i);
// The view's frame while n lines are held.
Rect frameFor(qsizetype n);

// The rectangle to scroll into view after an append that left n lines, `dropped` telling whether
// the oldest line went. Following: the last line. Not following: the line that now holds the text
// that stood at the top of the visible area, whose top is at visibleY.
Rect targetRect(bool follow, float visibleY, bool dropped, qsizetype n);

// Lines first .. last-1 are the ones a redraw of r covers (a bottom edge on a line boundary takes
// the line below it as well).
struct LineRange {
    qsizetype first = 0, last = 0;
    friend bool operator==(const LineRange &, const LineRange &) = default;
};
LineRange linesToDraw(const Rect &r, qsizetype n);

// Where the top of the visible area goes when rectangle t is scrolled into view by the least
// movement, the area being visibleHeight tall over a document documentHeight tall. Equal to
// visibleY when t is already in view (or cannot be brought nearer).
float scrollTopToShow(const Rect &t, float visibleY, float visibleHeight, float documentHeight);

// The outcome of appending `added` lines to a list that held `before`, each append scrolled as
// above, worked out in one go so that the widgets are resized, scrolled and repainted once.
struct BatchScroll {
    float visibleY = 0;      // top of the visible area after the last append
    bool scrolled = false;   // whether any append moved it
    bool wholeView = false;  // every line moved: repaint all of it
    Rect newLines;           // otherwise repaint these, the appended lines together
};
BatchScroll scrollAfterAppends(bool follow, float visibleY, float visibleHeight, qsizetype before,
                               qsizetype added);

}  // namespace ConsoleGeometry
