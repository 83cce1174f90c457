#pragma once

#include <QImage>

class Bundle;

// The "Main" and "DuskHollow" images, made from the application's icon when the bundle lacks them.
namespace ApplicationImages {
// Registers "Main" (the icon at 64 x 64) and "DuskHollow" (Main tinted) in `bundle` when missing.
void makeMissingImages(Bundle &bundle);
}  // namespace ApplicationImages
