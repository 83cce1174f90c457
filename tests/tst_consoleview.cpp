// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include "console/ConsoleView.h"

namespace {

// Records which lines are drawn where, and the accessibility notices, as a screen reader
// would hear them (the offscreen platform has no accessibility bridge of its own).
class SpyConsole : public ConsoleView {
  public:
    // Entries are added in paint order and pile up over repaints, so a test that measures one
    // repaint has to clear the list first.
    QList<QPair<qsizetype, QPointF>> drawn;
    struct Notice {
        QAccessible::Event type;
        int position;
        QString text;
    };
    // Holds only text insertions and removals, in the order they were sent. The values are copied
    // out, because the event itself is not kept after the call.
    QList<Notice> notices;

  protected:
    // The base method still draws after the call is recorded, so the tests that look at pixels can
    // use this class too.
    void drawLine(QPainter &painter, qsizetype index, QPointF topLeft) override {
        drawn.append({index, topLeft});
        ConsoleView::drawLine(painter, index, topLeft);
    }
    bool accessibilityActive() const override { return true; }
    // The event type is checked before each cast, since only these two types carry a change
    // position with inserted or removed text. Other events go on to the base class unrecorded.
    void notifyAccessibility(QAccessibleEvent *event) override {
        if (event->type() == QAccessible::TextInserted) {
            auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
            notices.append({event->type(), e->changePosition(), e->textInserted()});
        } else if (event->type() == QAccessible::TextRemoved) {
            auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
            notices.append({event->type(), e->changePosition(), e->textRemoved()});
        }
        ConsoleView::notifyAccessibility(event);
    }
};

// A console in a scroll area whose viewport is ten lines tall.
struct ConsoleWindow {
    QScrollArea area;
    // A plain pointer, because setWidget hands the console to the scroll area, which deletes it.
    // Nothing here may delete it as well.
    SpyConsole *console = new SpyConsole;

    // The console goes into the area before awakeFromNib, which installs its scroller only when
    // there is a scroll area around it. With no frame and no horizontal bar the viewport keeps the
    // full 120 pixels, ten lines of 12.
    ConsoleWindow() {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setWidget(console);
        console->awakeFromNib();
        area.resize(520, 120);
        area.show();
    }
    // Asked for anew on each call, because awakeFromNib replaces the bar the area was built with.
    QScrollBar *bar() const { return area.verticalScrollBar(); }
    void fill(int count, const QString &prefix = QStringLiteral("line")) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 %2\n").arg(prefix).arg(i);
        console->appendText(text);
    }
    // The line shown at the top edge of the area.
    QString topLine() const { return console->lines().at(bar()->value() / 12); }
};

// Compares ratios as well as brightness, so softened glyph edges still count. The full text colour
// (51, 204, 51) passes, and so does half of it over black, about (26, 102, 26), while black fails
// the first test.
bool isGreen(QRgb pixel) {
    return qGreen(pixel) > 100 && qGreen(pixel) > 2 * qRed(pixel) &&
           qGreen(pixel) > 2 * qBlue(pixel);
}

}  // namespace

// The console widget: its frame, follow mode and scroller, what it paints, what it tells
// assistive technology, and its copy and clear commands.
class ConsoleViewTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs the private slots in the order declared here. One whose name ends in _data is
    // not a test: it fills the table for its namesake, which then runs once for each row.
    void installsScrollerOnce();
    void frameFollowsLineCount();
    void clearingEmptiesAndZeroesFrame();
    void scrollerPartsSetFollowMode_data();
    void scrollerPartsSetFollowMode();
    void followingKeepsLastLineInView();
    void notFollowingHoldsTheText();
    void followingWhileHidden();
    void drawsOnlyCoveredLines_data();
    void drawsOnlyCoveredLines();
    void paintsGreenTextOnLineRows();
    void repaintsNewLinesTogether();
    void accessibleTextIsTheLines();
    void accessibilityNoticesAreCoalesced();
    void copyAndClearFromKeyboard();
};

void ConsoleViewTest::installsScrollerOnce() {
    ConsoleView bare;
    QVERIFY(!bare.followsEnd());
    bare.awakeFromNib();  // no scroll area: only follow mode
    QVERIFY(bare.followsEnd());

    ConsoleWindow w;
    auto *scroller = qobject_cast<VScroller *>(w.bar());
    QVERIFY(scroller);
    QVERIFY(w.console->followsEnd());
    QVERIFY(!w.console->autoFillBackground());  // the scroll area's background shows through
    // The window's constructor has already called this once. Comparing the pointers shows that a
    // second call keeps the scroller instead of installing another.
    w.console->awakeFromNib();
    QCOMPARE(w.bar(), scroller);
}

// The height is 12 pixels a line and the list holds at most 201 lines: 1 + 199 gives 200, one more
// gives 201, and a further 50 push out the 50 oldest, so the height stays at 2412.
void ConsoleViewTest::frameFollowsLineCount() {
    ConsoleWindow w;
    w.console->appendLine(QStringLiteral("one"));
    // The width is that of the viewport: the 520 of the area less 20 for the scroll bar, which is
    // always on.
    QCOMPARE(w.console->geometry(), QRect(0, 0, 500, 12));
    w.fill(199);
    QCOMPARE(w.console->lines().size(), 200);
    w.fill(1);
    QCOMPARE(w.console->lines().size(), 201);
    QCOMPARE(w.console->size(), QSize(500, 201 * 12));
    w.fill(50);
    QCOMPARE(w.console->lines().size(), 201);
    QCOMPARE(w.console->size(), QSize(500, 201 * 12));
}

void ConsoleViewTest::clearingEmptiesAndZeroesFrame() {
    ConsoleWindow w;
    w.fill(30);
    // Follow mode is on after awakeFromNib, so it is switched off here to show that clearing does
    // not switch it on again.
    w.console->scrollToEnd(false);
    w.console->delete_(nullptr);
    QVERIFY(w.console->lines().isEmpty());
    QCOMPARE(w.console->size(), QSize(0, 0));
    QVERIFY(!w.console->followsEnd());  // clearing leaves follow mode alone

    // Clearing took the width to 0 too, so this append has to bring back the viewport's width
    // along with the height of one line.
    w.console->appendText(QStringLiteral("after\n"));
    QCOMPARE(w.console->lines(), QStringList{"after"});
    QCOMPARE(w.console->geometry(), QRect(0, 0, 500, 12));
}

// The two parts that move towards the end switch follow mode on. The two that move back switch it
// off, and so does taking hold of the knob, even before it is dragged.
void ConsoleViewTest::scrollerPartsSetFollowMode_data() {
    QTest::addColumn<int>("part");
    QTest::addColumn<bool>("follows");
    QTest::newRow("below the knob") << int(QStyle::SC_ScrollBarAddPage) << true;
    QTest::newRow("down arrow") << int(QStyle::SC_ScrollBarAddLine) << true;
    QTest::newRow("above the knob") << int(QStyle::SC_ScrollBarSubPage) << false;
    QTest::newRow("up arrow") << int(QStyle::SC_ScrollBarSubLine) << false;
    QTest::newRow("knob") << int(QStyle::SC_ScrollBarSlider) << false;
}

void ConsoleViewTest::scrollerPartsSetFollowMode() {
    QFETCH(int, part);
    QFETCH(bool, follows);
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.fill(100);
    // Half of 100 * 12 - 120 is 540, which puts the knob in the middle. At either end one of the
    // page areas beside it would be empty and its row would be skipped.
    w.bar()->setValue(w.bar()->maximum() / 2);

    auto *scroller = static_cast<VScroller *>(w.bar());
    // The style works out where the parts lie from the range, value and page step, so the option
    // has to carry the scroller's own figures for the rectangle to match what is on screen.
    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = scroller->minimum();
    option.maximum = scroller->maximum();
    option.sliderPosition = option.sliderValue = scroller->value();
    option.pageStep = scroller->pageStep();
    option.singleStep = scroller->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect rect = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SubControl(part), scroller);
    if (rect.isEmpty())
        QSKIP("this style draws no such part");
    // Confirms that the scroller and the style agree on the part at this point, so a failure
    // further down concerns follow mode and not the position of the click.
    QCOMPARE(int(scroller->hitPart(rect.center())), part);

    // Starts from the opposite mode, so the press has to change it. The mode is read before the
    // release because the press alone must decide it.
    w.console->scrollToEnd(!follows);
    QTest::mousePress(scroller, Qt::LeftButton, {}, rect.center());
    QCOMPARE(w.console->followsEnd(), follows);
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, rect.center());
}

void ConsoleViewTest::followingKeepsLastLineInView() {
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.fill(50);
    // The largest value is the height of the text less that of the viewport: 600 - 120 = 480. One
    // more line makes it 492, and the full list of 201 lines makes it 2292.
    QCOMPARE(w.bar()->value(), 50 * 12 - 120);
    w.bar()->setValue(0);  // the wheel or keyboard leaves follow mode on
    w.console->appendLine(QStringLiteral("next"));
    QCOMPARE(w.bar()->value(), 51 * 12 - 120);

    w.fill(300);  // at the cap the bottom stays in view
    QCOMPARE(w.bar()->value(), 201 * 12 - 120);
    QCOMPARE(w.console->lines().constLast(), QStringLiteral("line 299"));
}

void ConsoleViewTest::notFollowingHoldsTheText() {
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.fill(100);
    w.console->scrollToEnd(false);
    w.bar()->setValue(30);  // line 2 partly above the top edge
    w.fill(1, QStringLiteral("more"));
    QCOMPARE(w.bar()->value(), 24);
    QCOMPARE(w.topLine(), QStringLiteral("line 2"));

    w.fill(101, QStringLiteral("more"));  // fills the list, then drops the oldest lines
    w.bar()->setValue(600);
    const QString held = w.topLine();
    w.fill(5, QStringLiteral("flood"));
    QCOMPARE(w.bar()->value(), 540);
    QCOMPARE(w.topLine(), held);
}

// Output that arrives while the server page is not on show is at the end once it is shown.
void ConsoleViewTest::followingWhileHidden() {
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.area.hide();
    w.fill(50);
    w.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    // The maximum is checked first, at 480, because two zeros would also pass the comparison that
    // follows.
    QCOMPARE(w.bar()->maximum(), 50 * 12 - 120);
    QCOMPARE(w.bar()->value(), w.bar()->maximum());
}

void ConsoleViewTest::drawsOnlyCoveredLines_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("middle of 10 lines") << 10 << QRect(0, 30, 500, 20) << QList<int>{2, 3, 4};
    QTest::newRow("middle of 4 lines") << 4 << QRect(0, 30, 500, 20) << QList<int>{2, 3};
    QTest::newRow("boundary takes the line below")
        << 10 << QRect(0, 0, 500, 24) << QList<int>{0, 1, 2};
    QTest::newRow("empty console") << 0 << QRect(0, 0, 500, 120) << QList<int>{};
}

void ConsoleViewTest::drawsOnlyCoveredLines() {
    QFETCH(int, lineCount);
    QFETCH(QRect, region);
    QFETCH(QList<int>, lines);

    SpyConsole console;
    for (int i = 0; i < lineCount; ++i)
        console.appendLine(QStringLiteral("line %1").arg(i));
    // Set after the lines are added, so that whatever size appending gave the console, the region
    // lies inside it in every row, the empty one included.
    console.resize(500, 120);
    QImage image(500, 120, QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Painting into an image happens within this call, so the list of drawn lines is complete as
    // soon as it returns, with no window or event loop.
    console.render(&image, QPoint(), QRegion(region));

    QList<int> drawnLines;
    for (const auto &[index, topLeft] : console.drawn) {
        drawnLines.append(int(index));
        QCOMPARE(topLeft, QPointF(2.0, 12.0 * index));
    }
    QCOMPARE(drawnLines, lines);
}

void ConsoleViewTest::paintsGreenTextOnLineRows() {
    SpyConsole console;
    // The blank line is dropped, which leaves two lines. The second keeps its carriage return, as
    // only the line feed separates lines.
    console.appendText(QStringLiteral("MMMM first\n\nWWWW third is second\r\n"));
    QCOMPARE(console.lines().size(), 2);
    QCOMPARE(console.lineFont().pixelSize(), 10);
    QCOMPARE(console.lineColour(), QColor::fromRgbF(0.2f, 0.8f, 0.2f));

    QImage image(500, 48, QImage::Format_ARGB32);
    image.fill(Qt::black);
    console.render(&image);
    auto rowHasGreen = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isGreen(image.pixel(x, y)))
                    return true;
        return false;
    };
    // Text in both of the first two rows also shows that the dropped blank line left no gap
    // between them.
    QVERIFY(rowHasGreen(0, 12));
    QVERIFY(rowHasGreen(12, 24));
    // Nothing below the last line, and no background painted over the black.
    QVERIFY(!rowHasGreen(24, 48));
    QCOMPARE(image.pixel(499, 47), qRgb(0, 0, 0));
    // Text starts at the inset, not at the edge.
    for (int y = 0; y < 24; ++y)
        QVERIFY(!isGreen(image.pixel(0, y)));
}

void ConsoleViewTest::repaintsNewLinesTogether() {
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.fill(2);
    QTest::qWait(50);
    w.console->drawn.clear();
    w.console->appendText(QStringLiteral("a\nb\nc\n"));
    QVERIFY(QTest::qWaitFor([&] { return !w.console->drawn.isEmpty(); }));
    QList<qsizetype> indexes;
    for (const auto &entry : w.console->drawn)
        indexes.append(entry.first);
    // Each new line is drawn once and no old one again, so the three lines share one repaint of
    // their own rows. Five lines fit the viewport, so no scrolling adds to it.
    QCOMPARE(indexes, (QList<qsizetype>{2, 3, 4}));
}

void ConsoleViewTest::accessibleTextIsTheLines() {
    ConsoleWindow w;
    w.console->appendText(QStringLiteral("first\nsecond\r\n"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.console);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Terminal);
    QVERIFY(iface->state().readOnly);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    // Lines are joined by a line feed with none after the last: 5 + 1 + 6 + 1 = 13, the final 1
    // being the carriage return that stays in the line.
    QCOMPARE(text->characterCount(), 13);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("first\nsecond\r"));
    QCOMPARE(text->text(6, 12), QStringLiteral("second"));
    QCOMPARE(text->cursorPosition(), 13);
    // Offset 6 is the first letter of the second line. The rectangle is in screen coordinates, so
    // it is mapped back to the console, where that line starts at 12.
    const QRect second = text->characterRect(6);
    QCOMPARE(w.console->mapFromGlobal(second.topLeft()).y(), 12);
    QCOMPARE(text->offsetAtPoint(second.center()), 6);
}

void ConsoleViewTest::accessibilityNoticesAreCoalesced() {
    ConsoleWindow w;
    auto &notices = w.console->notices;
    w.console->appendText(QStringLiteral("a\n"));
    w.console->appendText(QStringLiteral("b\n"));
    w.console->appendLine(QStringLiteral("c"));
    QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }));
    // The wait above ends at the first notice. This one gives a second time to arrive, so the
    // count shows that three appends made just one.
    QTest::qWait(50);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).type, QAccessible::TextInserted);
    QCOMPARE(notices.at(0).position, 0);
    QCOMPARE(notices.at(0).text, QStringLiteral("a\nb\nc"));
    notices.clear();

    // Past the cap: the oldest lines go from the start, the new ones arrive at the end.
    w.fill(200, QStringLiteral("x"));
    QVERIFY(QTest::qWaitFor([&] { return notices.size() >= 2; }));
    QTest::qWait(50);
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.at(0).type, QAccessible::TextRemoved);
    QCOMPARE(notices.at(0).position, 0);
    // 3 + 200 lines are two over the cap of 201, so "a" and "b" go. Only "c" is left, which is why
    // the insertion is at 1 and starts with the line feed that follows it; positions count the
    // text after the removal.
    QCOMPARE(notices.at(0).text, QStringLiteral("a\nb\n"));
    QCOMPARE(notices.at(1).type, QAccessible::TextInserted);
    QCOMPARE(notices.at(1).position, 1);
    QVERIFY(notices.at(1).text.startsWith(QStringLiteral("\nx 0\nx 1\n")));
    QVERIFY(notices.at(1).text.endsWith(QStringLiteral("\nx 199")));
    notices.clear();

    // Cleared and refilled between two notices: all of the old text goes, the new text arrives.
    const QString old = w.console->text();
    w.console->delete_(nullptr);
    w.console->appendText(QStringLiteral("fresh\n"));
    QVERIFY(QTest::qWaitFor([&] { return notices.size() >= 2; }));
    QCOMPARE(notices.at(0).type, QAccessible::TextRemoved);
    QCOMPARE(notices.at(0).text, old);
    QCOMPARE(notices.at(1).type, QAccessible::TextInserted);
    QCOMPARE(notices.at(1).position, 0);
    QCOMPARE(notices.at(1).text, QStringLiteral("fresh"));
}

void ConsoleViewTest::copyAndClearFromKeyboard() {
    ConsoleWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.area));
    w.console->appendText(QStringLiteral("one\r\ntwo\r\n"));
    w.console->setFocus();
    QTest::keySequence(w.console, QKeySequence::Copy);
    // The clipboard gets the lines joined as in the accessible text, with carriage returns kept
    // and no line feed after the last.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r"));
    QTest::keyClick(w.console, Qt::Key_Delete);
    QVERIFY(w.console->lines().isEmpty());
    QCOMPARE(w.console->size(), QSize(0, 0));
}

// QTEST_MAIN makes the QApplication that widgets need. The moc output is included below because
// the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(ConsoleViewTest)
#include "tst_consoleview.moc"
