// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pages/ApplicationImages.h"

#include "platform/bundle/Bundle.h"

namespace ApplicationImages {

// A 100 x 100 image gives rows 36 to 99 and columns 0 to 63. A 40 x 40 one would start at row -24,
// so the intersection cuts the square down to the whole image, which keeps the pixel loops of
// duskHollowFrom inside the scan lines.
QRect tintRect(const QSize &size) {
    // The square's origin (0, 0) is the bottom-left corner, as drawing coordinates grow upward.
    return QRect(0, size.height() - tintSize, tintSize, tintSize) & QRect(QPoint(0, 0), size);
}

QImage duskHollowFrom(const QImage &main) {
    if (main.isNull())
        return {};
    // Premultiplied 32-bit pixels can be read as QRgb and are what plusDarker works on.
    const QImage source = main.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out = source.copy();
    const QRect square = tintRect(out.size());
    for (int y = square.top(); y <= square.bottom(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = square.left(); x <= square.right(); ++x) {
            // Source-atop with opaque cyan: red 0, green and blue take the pixel's own opacity.
            const int da = qAlpha(d[x]);
            const int dr = 0, dg = da, db = da;
            const QRgb sp = s[x];
            // An opaque pixel loses its red and keeps the rest: green 100 gives 255 + 100 - 255 =
            // 100. At opacity 128 the alpha falls to 128 + 128 - 255 = 1, so half-transparent
            // pixels all but vanish.
            d[x] = qRgba(plusDarker(dr, qRed(sp)), plusDarker(dg, qGreen(sp)),
                         plusDarker(db, qBlue(sp)), plusDarker(da, qAlpha(sp)));
        }
    }
    return out;
}

void makeMissingImages(Bundle &bundle) {
    const QString mainName = QStringLiteral("Main");
    const QString duskName = QStringLiteral("DuskHollow");
    if (bundle.imageNamed(mainName).isNull()) {
        const QImage icon = bundle.imageNamed(QStringLiteral("NSApplicationIcon"));
        if (!icon.isNull())
            bundle.setImageNamed(mainName, icon.scaled(tintSize, tintSize, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation));
    }
    // This step comes second because it reads "Main" back from the bundle, which may have just
    // been made above. If there is still none, duskHollowFrom returns a null image and nothing is
    // registered.
    if (bundle.imageNamed(duskName).isNull()) {
        const QImage dusk = duskHollowFrom(bundle.imageNamed(mainName));
        if (!dusk.isNull())
            bundle.setImageNamed(duskName, dusk);
    }
}

}  // namespace ApplicationImages
