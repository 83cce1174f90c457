// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/ConsoleGeometry.h"

#include <algorithm>

#include "core/console/ConsoleLines.h"

namespace ConsoleGeometry {

namespace {

// The top of line i, or the height of i lines. The product is formed as an integer, then
// converted, so that far down a long list every edge rounds the same way.
float linesTall(qsizetype i) {
    return float(qsizetype(lineHeight) * i);
}

}  // namespace

Rect lineRect(qsizetype i) {
    return {0.0f, linesTall(i), documentWidth, lineHeight};
}

Rect frameFor(qsizetype n) {
    return {0.0f, 0.0f, documentWidth, linesTall(n)};
}

Rect targetRect(bool follow, float visibleY, bool dropped, qsizetype n) {
    if (follow)
        return lineRect(n - 1);
    const qsizetype t = qsizetype(visibleY / lineHeight);
    qsizetype e = dropped ? t : t + 1;
    if (e < 0)
        e = 0;
    else if (e > n)
        e = n;
    return lineRect(e - 1);
}

LineRange linesToDraw(const Rect &r, qsizetype n) {
    qsizetype first = qsizetype(r.y / lineHeight);
    if (first < 0)
        first = 0;
    const float sum = r.y + r.height;
    const float quotient = sum / lineHeight;
    qsizetype last = qsizetype(quotient + 1.0f);
    if (last > n)
        last = n;
    return {first, std::max(first, last)};
}

float scrollTopToShow(const Rect &t, float visibleY, float visibleHeight, float documentHeight) {
    float y = visibleY;
    if (t.y < y)
        y = t.y;
    else if (t.bottom() > y + visibleHeight)
        y = t.bottom() - visibleHeight;
    const float maxY = std::max(0.0f, documentHeight - visibleHeight);
    return std::clamp(y, 0.0f, maxY);
}

BatchScroll scrollAfterAppends(bool follow, float visibleY, float visibleHeight, qsizetype before,
                               qsizetype added) {
    BatchScroll out;
    out.visibleY = visibleY;
    qsizetype held = before;
    for (qsizetype j = 0; j < added; ++j) {
        const bool dropped = ConsoleLines::dropsBefore(held);
        if (!dropped)
            ++held;
        out.wholeView = out.wholeView || dropped;
        const Rect t = targetRect(follow, out.visibleY, dropped, held);
        const float y = scrollTopToShow(t, out.visibleY, visibleHeight, frameFor(held).height);
        if (y != out.visibleY) {
            out.visibleY = y;
            out.scrolled = true;
        } else if (dropped) {
            // A full list that did not move stays where it is: every further append sees the
            // same count, drop and top, so a flood's thousands of lines end here.
            break;
        }
    }
    const qsizetype firstNew = held - std::min(added, held);
    out.newLines = {0.0f, linesTall(firstNew), documentWidth, linesTall(held - firstNew)};
    return out;
}

}  // namespace ConsoleGeometry
