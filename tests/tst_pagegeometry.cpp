// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRect>
#include <QTest>

#include "core/pages/PageGeometry.h"

using PageGeometry::Frame;

// Checks the arithmetic that resizes a window when its page changes: the left and top edges stay,
// and the height beyond the content carries over. Frames count y upward from the bottom of the
// screen, so keeping the top means moving y. Two data-driven tests call switchedFrame, one
// directly and one through the conversions from and to QRect; a third checks the conversions
// alone. The metatype declaration lets a Frame travel through the data tables.
Q_DECLARE_METATYPE(PageGeometry::Frame)

namespace QTest {
// QCOMPARE takes the text of a failed comparison from here, so this stands before the first
// QCOMPARE on a Frame. Qt Test frees the result with delete[], hence qstrdup.
template <>
char *toString(const Frame &f) {
    return qstrdup(QByteArray("Frame(") + QByteArray::number(f.x) + ", " + QByteArray::number(f.y) +
                   ", " + QByteArray::number(f.width) + ", " + QByteArray::number(f.height) + ")");
}
}  // namespace QTest

class PageGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void switchedFrame_data();
    void switchedFrame();
    void topLeftEdgesStayOnScreen_data();
    void topLeftEdgesStayOnScreen();
    void screenConversionRoundTrips();
};

void PageGeometryTest::switchedFrame_data() {
    QTest::addColumn<Frame>("window");
    QTest::addColumn<Frame>("content");
    QTest::addColumn<Frame>("page");
    QTest::addColumn<Frame>("expected");
    // The window has 300 - 250 = 50 beyond its content, so the new height is 150 + 50 = 200; the
    // top stays at 200 + 300 = 500 and y becomes 300.
    QTest::newRow("wider and shorter page") << Frame{100, 200, 400, 300} << Frame{0, 0, 400, 250}
                                            << Frame{0, 0, 600, 150} << Frame{100, 300, 600, 200};
    QTest::newRow("the page already shown") << Frame{100, 200, 400, 300} << Frame{0, 0, 400, 250}
                                            << Frame{0, 0, 400, 250} << Frame{100, 200, 400, 300};
    QTest::newRow("taller page grows downward") << Frame{0, 500, 300, 200} << Frame{0, 0, 300, 170}
                                                << Frame{0, 0, 300, 400} << Frame{0, 270, 300, 430};
    // The page's own origin plays no part; only its size does.
    QTest::newRow("page origin ignored") << Frame{10, 20, 300, 200} << Frame{5, 5, 300, 150}
                                         << Frame{40, 60, 200, 100} << Frame{10, 70, 200, 150};
}

void PageGeometryTest::switchedFrame() {
    QFETCH(Frame, window);
    QFETCH(Frame, content);
    QFETCH(Frame, page);
    QFETCH(Frame, expected);
    const Frame f = PageGeometry::switchedFrame(window, content, page);
    QCOMPARE(f, expected);
    // The top edge and the extra height of title bar and toolbar stay.
    QCOMPARE(f.y + f.height, window.y + window.height);
    QCOMPARE(f.height - page.height, window.height - content.height);
}

void PageGeometryTest::topLeftEdgesStayOnScreen_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("content");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("grow") << QRect(100, 100, 400, 300) << QRect(0, 50, 400, 250) << QSize(600, 400)
                          << 1024 << QRect(100, 100, 600, 450);
    QTest::newRow("shrink") << QRect(100, 100, 400, 300) << QRect(0, 50, 400, 250)
                            << QSize(200, 100) << 1024 << QRect(100, 100, 200, 150);
    // Converted, y starts at 1024 - 900 - 300 = -176 and ends at -436; negative values must pass
    // unclamped for the top to come back as 900.
    QTest::newRow("window reaching below the screen")
        << QRect(30, 900, 400, 300) << QRect(0, 60, 400, 240) << QSize(500, 500) << 1024
        << QRect(30, 900, 500, 560);
}

void PageGeometryTest::topLeftEdgesStayOnScreen() {
    QFETCH(QRect, window);
    QFETCH(QRect, content);
    QFETCH(QSize, page);
    QFETCH(int, screenHeight);
    QFETCH(QRect, expected);
    const Frame f =
        PageGeometry::switchedFrame(PageGeometry::fromScreen(window, screenHeight),
                                    PageGeometry::fromScreen(content, screenHeight),
                                    Frame{0, 0, float(page.width()), float(page.height())});
    QCOMPARE(PageGeometry::toScreen(f, screenHeight), expected);
}

// The last check rounds edges, not sizes: the right edge 10.4 + 300.2 = 310.6 becomes 311, so the
// width is 311 - 10 = 301.
void PageGeometryTest::screenConversionRoundTrips() {
    const QRect rect(10, 20, 300, 200);
    const Frame f = PageGeometry::fromScreen(rect, 1000);
    QCOMPARE(f, (Frame{10, 780, 300, 200}));
    QCOMPARE(PageGeometry::toScreen(f, 1000), rect);
    // Fractions from the float arithmetic land on whole pixels with the edges rounded.
    QCOMPARE(PageGeometry::toScreen(Frame{10.4f, 779.6f, 300.2f, 200.0f}, 1000),
             QRect(10, 20, 301, 200));
}

QTEST_APPLESS_MAIN(PageGeometryTest)
#include "tst_pagegeometry.moc"
