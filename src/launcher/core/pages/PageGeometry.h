// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// The window frame arithmetic of a page switch. Frames are computed in bottom-left screen
// coordinates (y grows upward) in single-precision floats, so that a switch keeps the window's
// top and left edges; the conversions to and from Qt's top-left coordinates happen at the edge.
namespace PageGeometry {

struct Frame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const Frame &, const Frame &) = default;
};

// The new window frame for showing a page of frame `page`, from the window frame `window` and the
// frame `content` of its current content view. The extra height of title bar and toolbar over the
// content is kept; the top edge and the left edge stay where they are.
Frame switchedFrame(const Frame &window, const Frame &content, const Frame &page);

// A rectangle in top-left coordinates on a screen of `screenHeight`, as a bottom-left frame, and
// back. The back conversion rounds to whole pixels.
Frame fromScreen(const QRect &rect, int screenHeight);
QRect toScreen(const Frame &frame, int screenHeight);

}  // namespace PageGeometry
