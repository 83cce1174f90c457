// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "core/pages/ApplicationImages.h"
#include "platform/bundle/Bundle.h"

namespace {

// The value is stored as it is, so the caller must multiply colours by alpha beforehand: white at
// alpha 128 is passed as (128, 128, 128, 128).
QImage filled(QSize size, QRgb premultiplied) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}

// Reads the stored components without conversion, so the image must have 32 bits a pixel and the
// point must lie inside it.
QRgb pixelAt(const QImage &image, int x, int y) {
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

// A bundle whose icon is a 100 x 50 opaque picture.
void makeBundle(const QString &path, bool withMain) {
    QDir().mkpath(path + QStringLiteral("/Contents/Resources"));
    QFile plist(path + QStringLiteral("/Contents/Info.plist"));
    // QVERIFY leaves the function with a plain return, which is why this helper returns void.
    QVERIFY(plist.open(QIODevice::WriteOnly));
    plist.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIconFile</key><string>Icon.png</string></dict></plist>
)");
    // Closing writes out what is buffered, so that a Bundle made later reads the whole list.
    plist.close();
    QVERIFY(filled(QSize(100, 50), qRgba(200, 100, 50, 255))
                .save(path + QStringLiteral("/Contents/Resources/Icon.png")));
    // Without this picture the bundle has only its icon, from which Main must then be made.
    if (withMain)
        QVERIFY(filled(QSize(128, 96), qRgba(255, 255, 255, 255))
                    .save(path + QStringLiteral("/Contents/Resources/Main.png")));
}

}  // namespace

class ApplicationImagesTest : public QObject {
    Q_OBJECT
  private slots:
    void duskHollowPixel_data();
    void duskHollowPixel();
    void tintCoversBottomLeftSquareOnly();
    void missingImagesAreMade();
    void bundleMainKeepsItsSize();
};

// In the formula below, a is the pixel's own alpha. At alpha 255 green and blue come out
// unchanged, as 150 + 255 - 255 = 150, while red drops to 0, as 100 + 0 - 255 is negative.
void ApplicationImagesTest::duskHollowPixel_data() {
    QTest::addColumn<uint>("source");
    QTest::addColumn<uint>("expected");
    QTest::newRow("opaque white turns cyan")
        << uint(qRgba(255, 255, 255, 255)) << uint(qRgba(0, 255, 255, 255));
    QTest::newRow("opaque red turns black")
        << uint(qRgba(255, 0, 0, 255)) << uint(qRgba(0, 0, 0, 255));
    QTest::newRow("opaque colour loses its red")
        << uint(qRgba(100, 150, 200, 255)) << uint(qRgba(0, 150, 200, 255));
    QTest::newRow("transparent stays transparent")
        << uint(qRgba(0, 0, 0, 0)) << uint(qRgba(0, 0, 0, 0));
    // Premultiplied components: D = (0, a, a, a), S = the pixel; each max(0, D + S - 255).
    QTest::newRow("half-transparent white nearly vanishes")
        << uint(qRgba(128, 128, 128, 128)) << uint(qRgba(0, 1, 1, 1));
    // Here a is 192: green and blue give 192 + 100 - 255 = 37 and alpha gives 192 + 192 - 255 =
    // 129. In the row above, 128 + 128 - 255 leaves 1.
    QTest::newRow("three-quarter grey")
        << uint(qRgba(100, 100, 100, 192)) << uint(qRgba(0, 37, 37, 129));
}

// At 64 x 64 the tinted square covers the whole image, so opposite corners must match. The format
// is checked first because pixelAt() relies on it.
void ApplicationImagesTest::duskHollowPixel() {
    QFETCH(uint, source);
    QFETCH(uint, expected);
    const QImage dusk = ApplicationImages::duskHollowFrom(filled(QSize(64, 64), source));
    QCOMPARE(dusk.size(), QSize(64, 64));
    QCOMPARE(dusk.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(pixelAt(dusk, 0, 0), QRgb(expected));
    QCOMPARE(pixelAt(dusk, 63, 63), QRgb(expected));
}

void ApplicationImagesTest::tintCoversBottomLeftSquareOnly() {
    const QRgb white = qRgba(255, 255, 255, 255);
    const QRgb cyan = qRgba(0, 255, 255, 255);
    // Row 0 is the top, so the 64-pixel square takes columns 0 to 63 and rows 96 - 64 = 32 to 95.
    // The points below lie just inside and just outside those edges.
    const QImage dusk = ApplicationImages::duskHollowFrom(filled(QSize(128, 96), white));
    QCOMPARE(dusk.size(), QSize(128, 96));
    QCOMPARE(pixelAt(dusk, 0, 95), cyan);   // bottom-left corner
    QCOMPARE(pixelAt(dusk, 63, 32), cyan);  // the square's top-right pixel
    QCOMPARE(pixelAt(dusk, 64, 95), white);
    QCOMPARE(pixelAt(dusk, 0, 31), white);
    QCOMPARE(pixelAt(dusk, 127, 0), white);
    // An image smaller than the square is tinted all over.
    const QImage small = ApplicationImages::duskHollowFrom(filled(QSize(16, 16), white));
    QCOMPARE(pixelAt(small, 0, 0), cyan);
    QCOMPARE(pixelAt(small, 15, 15), cyan);
    // A null image gives a null image back.
    QVERIFY(ApplicationImages::duskHollowFrom(QImage()).isNull());
}

void ApplicationImagesTest::missingImagesAreMade() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plain.app"));
    makeBundle(path, false);
    Bundle bundle(path);
    // Makes sure that the Main found later was made by makeMissingImages().
    QVERIFY(bundle.imageNamed(QStringLiteral("Main")).isNull());
    ApplicationImages::makeMissingImages(bundle);
    const QImage main = bundle.imageNamed(QStringLiteral("Main"));
    QCOMPARE(main.size(), QSize(64, 64));
    // The icon is 100 x 50 but the result is square, so the colour is checked at the centre.
    // QColor built from a pixel value ignores its alpha.
    QCOMPARE(QColor(main.pixel(32, 32)), QColor(200, 100, 50));
    const QImage dusk = bundle.imageNamed(QStringLiteral("DuskHollow"));
    QCOMPARE(dusk.size(), QSize(64, 64));
    // The made Main is the source here: the icon's colour with its red, 200, brought to 0.
    QCOMPARE(pixelAt(dusk, 32, 32), qRgba(0, 100, 50, 255));
}

// The bundle's white Main is kept rather than replaced from the icon, and DuskHollow is made from
// it at its size: (10, 90) lies in the bottom-left square and turns cyan, (100, 10) lies outside
// and stays white.
void ApplicationImagesTest::bundleMainKeepsItsSize() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Own.app"));
    makeBundle(path, true);
    Bundle bundle(path);
    ApplicationImages::makeMissingImages(bundle);
    QCOMPARE(bundle.imageNamed(QStringLiteral("Main")).size(), QSize(128, 96));
    const QImage dusk = bundle.imageNamed(QStringLiteral("DuskHollow"));
    QCOMPARE(dusk.size(), QSize(128, 96));
    QCOMPARE(pixelAt(dusk, 10, 90), qRgba(0, 255, 255, 255));
    QCOMPARE(pixelAt(dusk, 100, 10), qRgba(255, 255, 255, 255));
}

// QImage works without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(ApplicationImagesTest)
#include "tst_applicationimages.moc"
