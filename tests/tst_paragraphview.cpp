// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include "platform/widgets/ParagraphView.h"

namespace {

const QString command = QStringLiteral(
    "cd /a/long/folder/of/the/game && env -i SDL_ONE=1 SDL_TWO=1 HOME=/home/player "
    "LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin "
    "/a/long/folder/of/the/game/vantamere.app/Contents/MacOS/vantamere -z32 -a0 -f0 "
    "'-xname \"Player\"'");

// A view of `text` shown at a size that wraps it over more lines than are in view, in a font
// whose characters are all as wide.
struct ShownView {
    explicit ShownView(const QString &text) {
        view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view.resize(300, 80);
        view.setPlainText(text);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    ParagraphView view;
};

// Where every character is drawn, which is where the lines break.
QList<QRect> characterRects(const ParagraphView &view) {
    QList<QRect> rects;
    for (int i = 0; i < view.toPlainText().size(); ++i)
        rects.append(view.characterRect(i));
    return rects;
}

// The parts of the viewport painted while `act` runs and its paints are done.
class PaintedRegion : public QObject {
  public:
    explicit PaintedRegion(QWidget *watched) : watched(watched) {
        QApplication::processEvents();
        watched->installEventFilter(this);
    }
    QRegion painted;

  protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (object == watched && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

  private:
    QWidget *watched;
};

}  // namespace

class ParagraphViewTest : public QObject {
    Q_OBJECT
  private slots:
    void editedAsIfLaidOutAnew_data();
    void editedAsIfLaidOutAnew();
    void paintsOnlyChangedLinesInView();
    void selectedByKeyboardAndMouse();
};

void ParagraphViewTest::editedAsIfLaidOutAnew_data() {
    QTest::addColumn<QString>("after");
    const QString end = QStringLiteral("'-xname \"Player\"'");
    QTest::newRow("a letter at the end") << QString(command).replace(end, "'-xname \"PlayerQ\"'");
    QTest::newRow("a flag in the middle") << QString(command).replace("-z32", "-z32 -t");
    QTest::newRow("a word at the start") << "sudo " + command;
    QTest::newRow("lines fewer") << QString(command).replace("PATH=/usr/local/bin:/usr/bin:/bin ",
                                                             QString());
    QTest::newRow("one long word") << QString(command).replace(" HOME=", QString(90, u'x'));
    QTest::newRow("beyond the basic plane")
        << QString(command).replace("Player", QStringLiteral("Pl\U0001F600yer"));
    QTest::newRow("all of it") << QStringLiteral("another command altogether");
    QTest::newRow("nothing") << QString();
}

// However the text changes, the view shows it as a view given the new text from the start does.
void ParagraphViewTest::editedAsIfLaidOutAnew() {
    QFETCH(QString, after);
    ShownView edited(command);
    QVERIFY(edited.view.lineCount() > 4);
    edited.view.setPlainText(after);
    ShownView fresh(after);
    QCOMPARE(edited.view.toPlainText(), after);
    QCOMPARE(edited.view.lineCount(), fresh.view.lineCount());
    QCOMPARE(characterRects(edited.view), characterRects(fresh.view));
    QCOMPARE(edited.view.verticalScrollBar()->maximum(), fresh.view.verticalScrollBar()->maximum());
}

// A change out of view paints nothing; one in view paints its own lines only.
void ParagraphViewTest::paintsOnlyChangedLinesInView() {
    ShownView shown(command);
    ParagraphView &view = shown.view;
    // The last line wholly out of view, below the one that shows in part.
    view.resize(300, 60);
    QVERIFY(view.lineCount() > view.verticalScrollBar()->pageStep() + 1);
    {
        PaintedRegion region(view.viewport());
        view.setPlainText(QString(command).replace("Player", "PlayerQ"));
        QApplication::processEvents();
        QVERIFY2(region.painted.isEmpty(), "a change below the view painted it");
    }
    {
        PaintedRegion region(view.viewport());
        const int second = view.characterRect(int(command.indexOf("SDL_TWO"))).y();
        view.setPlainText(view.toPlainText().replace("SDL_TWO", "SDL_TWX"));
        QApplication::processEvents();
        QVERIFY(!region.painted.isEmpty());
        const QRect painted = region.painted.boundingRect();
        QCOMPARE(painted.y(), second);
        QVERIFY2(painted.bottom() < second + view.fontMetrics().lineSpacing(),
                 "lines after the change painted");
    }
}

// The cursor moves and selects by the usual keys and the mouse; Copy takes the selection; Tab
// and other keys are left to the window.
void ParagraphViewTest::selectedByKeyboardAndMouse() {
    ShownView shown(command);
    ParagraphView &view = shown.view;
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view.selectedText(), QStringLiteral("cd"));
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    const QString firstLine = view.selectedText();
    QVERIFY(command.startsWith(firstLine) && firstLine.size() > 2);
    QVERIFY(firstLine.size() < command.size());
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(view.selectedText().size() > firstLine.size());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view.selectedText(), command);
    // The end is brought into view.
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!view.hasSelection());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), command);

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&view, &tab);
    QVERIFY(!tab.isAccepted());
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(&view, &typed);
    QVERIFY(!typed.isAccepted());
    QCOMPARE(view.toPlainText(), command);

    // A drag from the first character to the fourth selects the three between.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    const QRect first = view.characterRect(0), fourth = view.characterRect(3);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, first.topLeft() + QPoint(1, 2));
    QTest::mouseMove(view.viewport(), fourth.topLeft() + QPoint(1, 2));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, fourth.topLeft() + QPoint(1, 2));
    QCOMPARE(view.selectedText(), QStringLiteral("cd "));
}

QTEST_MAIN(ParagraphViewTest)
#include "tst_paragraphview.moc"
