// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

class Bundle;

// The "Main" and "DuskHollow" images, made from the application's icon when the bundle lacks them.
// The tint is a pure function of the "Main" image so that it can be checked pixel by pixel.
namespace ApplicationImages {

// The size "Main" is made at, and the square that "DuskHollow" tints whatever the size of "Main".
inline constexpr int tintSize = 64;

// Registers "Main" (the application icon scaled to 64 x 64) and "DuskHollow" (Main tinted) in
// `bundle`, each only when the bundle has no image of that name. Without an icon neither is made.
void makeMissingImages(Bundle &bundle);

// "DuskHollow" made from `main`: over the 64 x 64 square at the image's bottom-left corner, a
// copy of `main` is filled with opaque cyan keeping its own opacity (source-atop), then `main`
// is laid over it plus-darker. Outside the square the copy keeps `main`'s pixels. The result is
// premultiplied ARGB.
QImage duskHollowFrom(const QImage &main);

// Plus-darker on one premultiplied component, 0..255: max(0, 1 - ((1 - d) + (1 - s))).
constexpr int plusDarker(int d, int s) {
    return d + s - 255 > 0 ? d + s - 255 : 0;
}

// The tinted square in top-left image coordinates: the bottom-left 64 x 64 of an image of `size`,
// clipped to it.
QRect tintRect(const QSize &size);

}  // namespace ApplicationImages
