// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pages/PageGeometry.h"

#include <cmath>

namespace PageGeometry {

Frame switchedFrame(const Frame &window, const Frame &content, const Frame &page) {
    Frame out;
    out.x = window.x;
    out.y = window.y + (content.height - page.height);
    out.width = page.width;
    out.height = page.height + (window.height - content.height);
    return out;
}

Frame fromScreen(const QRect &rect, int screenHeight) {
    return {float(rect.x()), float(screenHeight) - float(rect.y()) - float(rect.height()),
            float(rect.width()), float(rect.height())};
}

QRect toScreen(const Frame &frame, int screenHeight) {
    // Round the edges rather than origin and size, so that an edge that stayed put in the
    // bottom-left frame lands on the same pixel row.
    const long left = std::lround(frame.x);
    const long right = std::lround(frame.x + frame.width);
    const long top = std::lround(float(screenHeight) - (frame.y + frame.height));
    const long bottom = std::lround(float(screenHeight) - frame.y);
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

}  // namespace PageGeometry
