// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/desktop/SdlDisplayList.h"

namespace {

// The macro has to expand to a string literal, since it is joined to the rest of the path at
// compile time.
const QString helper = QStringLiteral(LAUNCHER_BUNDLE "/Contents/MacOS/display-modes");

// Builds the same shape as sizesOf(), one inner list for each screen, so the two can be compared
// directly. Multiplying by the device pixel ratio turns Qt's logical size into pixels: 800x600 at
// a ratio of 2 gives 1600x1200.
QList<QList<QSize>> qtScreenSizes() {
    QList<QList<QSize>> out;
    for (const QScreen *screen : QGuiApplication::screens())
        out.append({screen->size() * screen->devicePixelRatio()});
    return out;
}

// Flattens a list's answers for comparison. No answer about displays gives an empty outer list, a
// display without modes an empty inner one, and a missing width or height shows as -1, which no
// real size equals.
QList<QList<QSize>> sizesOf(SdlDisplayList &list) {
    QList<QList<QSize>> out;
    const auto displays = list.activeDisplays(16);
    if (!displays)
        return out;
    for (quint32 display : *displays) {
        QList<QSize> sizes;
        for (const DisplayMode &mode : list.availableModes(display).value_or(QList<DisplayMode>{}))
            sizes.append(QSize(mode.width.value_or(-1), mode.height.value_or(-1)));
        out.append(sizes);
    }
    return out;
}

}  // namespace

// Runs SdlDisplayList against the bundled helper and against programs that give no answer, both
// asked directly and prepared in the background, then feeds its parser raw text. Sizes from Qt's
// own screens are the yardstick whenever the helper has nothing to offer.
class SdlDisplayListTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs after each test and data row, even a failed one, so a driver chosen for one does not
    // carry over to the next.
    void cleanup() { qunsetenv("SDL_VIDEODRIVER"); }

    // SDL's stand-in drivers know no real screen: Qt's screens answer instead, one mode each.
    void stubDriversFallBackToQtScreens_data() {
        QTest::addColumn<QByteArray>("driver");
        QTest::newRow("dummy") << QByteArray("dummy");
        QTest::newRow("offscreen") << QByteArray("offscreen");
        QTest::newRow("driver that does not exist") << QByteArray("no-such-driver");
    }
    void stubDriversFallBackToQtScreens() {
        QFETCH(QByteArray, driver);
        // Set before the list is made, so the driver is already chosen when the list first asks
        // for displays.
        qputenv("SDL_VIDEODRIVER", driver);
        const QList<QList<QSize>> expected = qtScreenSizes();
        // Without a screen both sides would be empty and the comparison would prove nothing.
        QVERIFY(!expected.isEmpty());
        SdlDisplayList list(helper);
        QCOMPARE(sizesOf(list), expected);
    }

    // Whatever driver SDL picks here, each display offers sizes, and asking again gives the same.
    void defaultDriverGivesSizes() {
        SdlDisplayList list(helper);
        const auto first = sizesOf(list);
        QVERIFY(!first.isEmpty());
        for (const auto &sizes : first) {
            QVERIFY(!sizes.isEmpty());
            // Also catches the -1 that sizesOf() puts in for a missing dimension.
            for (const QSize &size : sizes)
                QVERIFY2(size.width() > 0 && size.height() > 0,
                         qPrintable(QString::number(size.width())));
        }
        QCOMPARE(sizesOf(list), first);
    }

    void unknownDisplayHasNoModes() {
        qputenv("SDL_VIDEODRIVER", "dummy");
        SdlDisplayList list(helper);
        QVERIFY(list.activeDisplays(16));
        // An unknown display gives no answer at all, which is not the same as an empty list of
        // modes.
        QVERIFY(!list.availableModes(99));
        // A limit of zero still counts as an answer: the optional is set and holds no displays.
        QCOMPARE(list.activeDisplays(0)->size(), 0);
    }

    // A helper that is not there, or answers nothing usable, leaves the screens' own sizes.
    void helperWithoutAnswer_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << QString("/no/such/display-modes");
        QTest::newRow("fails") << QString("/bin/false");
        // This one exits with success and prints nothing, so the exit status alone does not make
        // an answer.
        QTest::newRow("says nothing") << QString("/bin/true");
    }
    void helperWithoutAnswer() {
        QFETCH(QString, program);
        SdlDisplayList list(program);
        QCOMPARE(sizesOf(list), qtScreenSizes());
        bool ready = false;
        // The callback is still owed when the helper fails; whoever waits for it would otherwise
        // wait for good.
        list.prepare([&] { ready = true; });
        list.waitUntilPrepared();
        QVERIFY(ready);
        QCOMPARE(sizesOf(list), qtScreenSizes());
    }

    // Prepared in the background: `ready` comes from the event loop, once, and the list that
    // follows is the one it took; a wait with nothing under way returns at once.
    void prepareAnswersLater() {
        SdlDisplayList list(helper);
        list.waitUntilPrepared();
        // Taken without preparation, as the measure for what the prepared list must give.
        const auto direct = sizesOf(list);
        int readyCalls = 0;
        list.prepare([&] { ++readyCalls; });
        // Asked again while the first preparation is under way: both callbacks are kept, and each
        // runs once.
        list.prepare([&] { ++readyCalls; });
        // Neither callback may run inside prepare() itself, before the caller has gone on.
        QCOMPARE(readyCalls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(readyCalls, 2, 15000);
        QCOMPARE(sizesOf(list), direct);
        list.waitUntilPrepared();
        QCOMPARE(readyCalls, 2);
    }

    // The test turns no event loop of its own, so the wait itself has to deliver the callback
    // before it returns.
    void waitFinishesAPreparation() {
        SdlDisplayList list(helper);
        bool ready = false;
        list.prepare([&] { ready = true; });
        list.waitUntilPrepared();
        QVERIFY(ready);
    }

    // A list gone while its helper runs leaves nothing behind to call.
    void destroyedWhilePreparing() {
        // Declared outside the inner block, so a late callback would write to a living variable
        // and be noticed.
        bool ready = false;
        {
            SdlDisplayList list(helper);
            list.prepare([&] { ready = true; });
        }
        // Turns the event loop for a while, giving a leftover callback the chance to arrive.
        QTest::qWait(200);
        QVERIFY(!ready);
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("parsed");  // displays split by ';', "none" for no answer

        QTest::newRow("two displays")
            << QByteArray("1920x1080 1280x720\n800x600\n") << "1920x1080,1280x720;800x600";
        // An empty line still counts as a display, so those after it keep their places.
        QTest::newRow("display without modes") << QByteArray("\n640x480\n") << ";640x480";
        // In turn: no numbers, no height, a negative width, a third number, letters, and a width
        // too large for 32 bits. The spaces before the newline add nothing.
        QTest::newRow("junk tokens passed over")
            << QByteArray("x 12x -1x5 7x8x9 axb 99999999999x1 640x480  \n") << "640x480";
        QTest::newRow("empty") << QByteArray() << "none";
        // The closing newline is missing, so the whole answer is refused, including the size that
        // came through complete.
        QTest::newRow("cut short") << QByteArray("1920x1080 12") << "none";
        // One display without modes, which the row format writes as an empty string; no answer
        // would be "none".
        QTest::newRow("no displays but a line") << QByteArray("\n") << "";
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(QString, parsed);
        const auto displays = SdlDisplayList::parseHelperOutput(text);
        if (parsed == "none") {
            QVERIFY(!displays);
            return;
        }
        QVERIFY(displays);
        QStringList described;
        for (const auto &modes : *displays) {
            QStringList sizes;
            // Both dimensions are dereferenced unchecked: a parsed mode has to carry them.
            for (const DisplayMode &mode : modes)
                sizes.append(QString("%1x%2").arg(*mode.width).arg(*mode.height));
            described.append(sizes.join(u','));
        }
        QCOMPARE(described.join(u';'), parsed);
    }
};

// Makes a GUI application, which the screen queries need.
QTEST_MAIN(SdlDisplayListTest)
#include "tst_sdldisplaylist.moc"
