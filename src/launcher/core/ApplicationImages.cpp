/*
 * Fills in two images the bundle lacks and leaves present ones alone; Main is settled first
 * because DuskHollow is then copied from it.
 */
#include "core/ApplicationImages.h"

#include "platform/Bundle.h"

void ApplicationImages::makeMissingImages(Bundle &bundle) {
    if (bundle.imageNamed(QStringLiteral("Main")).isNull())
        bundle.setImageNamed(QStringLiteral("Main"),
                             bundle.imageNamed(QStringLiteral("NSApplicationIcon")).scaled(64, 64));
    if (bundle.imageNamed(QStringLiteral("DuskHollow")).isNull())
        bundle.setImageNamed(QStringLiteral("DuskHollow"),
                             bundle.imageNamed(QStringLiteral("Main")));
}
