// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/console/ConsoleGeometry.h"

using namespace ConsoleGeometry;

// Registers Rect as a metatype, which addColumn<Rect> needs before the data tables can hold
// rectangles as cells.
Q_DECLARE_METATYPE(ConsoleGeometry::Rect)

namespace QTest {
// When a QCOMPARE of two rectangles fails, QtTest calls this to print both sides. The
// specialisation has to stand before the first such comparison is compiled, so it sits above the
// tests. The returned text is heap-allocated and QtTest frees it with delete[].
template <>
char *toString(const ConsoleGeometry::Rect &r) {
    return QTest::toString(
        QStringLiteral("(%1, %2, %3, %4)").arg(r.x).arg(r.y).arg(r.width).arg(r.height));
}
}  // namespace QTest

// The console's arithmetic: frames, the rectangle scrolled to after an append, the lines a
// redraw covers, and the outcome of many appends at once.
class ConsoleGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void frames();
    void targetRectangle_data();
    void targetRectangle();
    void linesToDraw_data();
    void linesToDraw();
    void minimalScroll_data();
    void minimalScroll();
    void batchOfAppends_data();
    void batchOfAppends();
};

void ConsoleGeometryTest::frames() {
    QCOMPARE(frameFor(1), (Rect{0, 0, 500, 12}));
    QCOMPARE(lineRect(0), (Rect{0, 0, 500, 12}));
    // Heights are 12 per line, so 201 lines give 2412. With no lines the frame keeps its width and
    // has height 0.
    QCOMPARE(frameFor(201), (Rect{0, 0, 500, 2412}));
    QCOMPARE(frameFor(0), (Rect{0, 0, 500, 0}));
}

void ConsoleGeometryTest::targetRectangle_data() {
    QTest::addColumn<bool>("follow");
    QTest::addColumn<float>("visibleY");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<int>("n");
    QTest::addColumn<Rect>("expected");

    // Float cells need the f suffix: QtTest checks a cell's type against its column, and a double
    // would not match. While following, the target is the last line wherever the view is, so 10
    // lines give (10 - 1) * 12 = 108.
    QTest::newRow("following, first line") << true << 0.0f << false << 1 << Rect{0, 0, 500, 12};
    QTest::newRow("following, 10 lines") << true << 30.0f << false << 10 << Rect{0, 108, 500, 12};
    QTest::newRow("following, full list") << true << 0.0f << true << 201 << Rect{0, 2400, 500, 12};
    QTest::newRow("not following, no drop, V.y 30")
        << false << 30.0f << false << 10 << Rect{0, 24, 500, 12};
    // The drop has moved the text up by one line, so the target moves too: 24 - 12 = 12.
    QTest::newRow("not following, drop, V.y 30")
        << false << 30.0f << true << 201 << Rect{0, 12, 500, 12};
    QTest::newRow("not following, drop, V.y 5")
        << false << 5.0f << true << 201 << Rect{0, -12, 500, 12};
    // A top beyond the text is limited to the last line, 9 * 12 = 108.
    QTest::newRow("not following, top past the end")
        << false << 1000.0f << false << 10 << Rect{0, 108, 500, 12};
    QTest::newRow("not following, on a line boundary")
        << false << 36.0f << false << 10 << Rect{0, 36, 500, 12};
}

void ConsoleGeometryTest::targetRectangle() {
    QFETCH(bool, follow);
    QFETCH(float, visibleY);
    QFETCH(bool, dropped);
    QFETCH(int, n);
    QFETCH(Rect, expected);
    QCOMPARE(targetRect(follow, visibleY, dropped, n), expected);
}

void ConsoleGeometryTest::linesToDraw_data() {
    QTest::addColumn<Rect>("r");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // The range is half-open. 30 / 12 rounds down to 2, and the bottom edge, 50 / 12, rounds down
    // to 4, plus one is 5.
    QTest::newRow("middle of 10 lines") << Rect{0, 30, 500, 20} << 10 << 2 << 5;
    QTest::newRow("middle of 4 lines") << Rect{0, 30, 500, 20} << 4 << 2 << 4;
    QTest::newRow("bottom edge on a boundary takes one more")
        << Rect{0, 0, 500, 24} << 10 << 0 << 3;
    QTest::newRow("empty console") << Rect{0, 0, 500, 120} << 0 << 0 << 0;
    QTest::newRow("above the view") << Rect{0, -20, 500, 30} << 10 << 0 << 1;
    // The first line is not limited to the line count; last is raised to meet it instead, so the
    // range is empty and not reversed.
    QTest::newRow("below the last line") << Rect{0, 240, 500, 24} << 10 << 20 << 20;
}

void ConsoleGeometryTest::linesToDraw() {
    QFETCH(Rect, r);
    QFETCH(int, n);
    QFETCH(int, first);
    QFETCH(int, last);
    // The qualifier is needed: inside this class the plain name finds the test slot, which hides
    // the namespace's function.
    const LineRange range = ConsoleGeometry::linesToDraw(r, n);
    QCOMPARE(range.first, first);
    QCOMPARE(range.last, last);
}

void ConsoleGeometryTest::minimalScroll_data() {
    QTest::addColumn<Rect>("t");
    QTest::addColumn<float>("visibleY");
    QTest::addColumn<float>("expected");

    // A 120-tall area over a 600-tall document.
    QTest::newRow("already in view") << Rect{0, 36, 500, 12} << 0.0f << 0.0f;
    // The target ends at 312, and 312 - 120 = 192 is the smallest scroll that shows all of it.
    QTest::newRow("below: bottom edges meet") << Rect{0, 300, 500, 12} << 0.0f << 192.0f;
    QTest::newRow("above: top edges meet") << Rect{0, 24, 500, 12} << 30.0f << 24.0f;
    QTest::newRow("above the document: stops at 0") << Rect{0, -12, 500, 12} << 5.0f << 0.0f;
    // Meeting the bottom edges would need 712 - 120 = 592, but the last page starts at 600 - 120 =
    // 480.
    QTest::newRow("past the end: stops at the last page")
        << Rect{0, 700, 500, 12} << 0.0f << 480.0f;
}

void ConsoleGeometryTest::minimalScroll() {
    QFETCH(Rect, t);
    QFETCH(float, visibleY);
    QFETCH(float, expected);
    QCOMPARE(scrollTopToShow(t, visibleY, 120.0f, 600.0f), expected);
}

void ConsoleGeometryTest::batchOfAppends_data() {
    QTest::addColumn<bool>("follow");
    QTest::addColumn<float>("visibleY");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("added");
    QTest::addColumn<float>("expectedY");
    QTest::addColumn<bool>("expectedScrolled");
    QTest::addColumn<bool>("expectedWhole");
    QTest::addColumn<Rect>("expectedNewLines");

    // The visible area is 120 tall: ten lines.
    QTest::newRow("following, grows past the area")
        << true << 0.0f << 0 << 30 << 240.0f << true << false << Rect{0, 0, 500, 360};
    QTest::newRow("following, fits in the area")
        << true << 0.0f << 2 << 3 << 0.0f << false << false << Rect{0, 24, 500, 36};
    // Five lines drop and five arrive, so the offset stays at 2292 and nothing scrolls. The whole
    // view still needs a redraw because its text moved up. The new lines are placed as they stand
    // after the drop: (201 - 5) * 12 = 2352.
    QTest::newRow("following, full list at the bottom")
        << true << 2292.0f << 201 << 5 << 2292.0f << false << true << Rect{0, 2352, 500, 60};
    QTest::newRow("not following, snaps to the top line")
        << false << 30.0f << 100 << 10 << 24.0f << true << false << Rect{0, 1200, 500, 120};
    // Five drops take 5 * 12 = 60 off the offset, which keeps the same text in view.
    QTest::newRow("not following, text held while lines drop")
        << false << 600.0f << 201 << 5 << 540.0f << true << true << Rect{0, 2352, 500, 60};
    QTest::newRow("not following, drops until the top")
        << false << 24.0f << 201 << 5 << 0.0f << true << true << Rect{0, 2352, 500, 60};
    // Of 10 appends to 195 lines, six fill the list and four drop a line: 120 - 4 * 12 = 72.
    QTest::newRow("not following, fills then drops")
        << false << 120.0f << 195 << 10 << 72.0f << true << true << Rect{0, 2292, 500, 120};
    // Just 201 of the 300 lines remain, all of them new, so the new area is the full frame and
    // starts at 0.
    QTest::newRow("batch larger than the list")
        << true << 0.0f << 0 << 300 << 2292.0f << true << true << Rect{0, 0, 500, 2412};
}

// Many appends worked out at once end where the same appends made one by one would.
void ConsoleGeometryTest::batchOfAppends() {
    QFETCH(bool, follow);
    QFETCH(float, visibleY);
    QFETCH(int, before);
    QFETCH(int, added);
    QFETCH(float, expectedY);
    QFETCH(bool, expectedScrolled);
    QFETCH(bool, expectedWhole);
    QFETCH(Rect, expectedNewLines);

    const BatchScroll batch = scrollAfterAppends(follow, visibleY, 120.0f, before, added);
    QCOMPARE(batch.visibleY, expectedY);
    QCOMPARE(batch.scrolled, expectedScrolled);
    QCOMPARE(batch.wholeView, expectedWhole);
    QCOMPARE(batch.newLines, expectedNewLines);
}

// Runs without an application object, as this arithmetic needs no event loop.
QTEST_APPLESS_MAIN(ConsoleGeometryTest)
#include "tst_consolegeometry.moc"
