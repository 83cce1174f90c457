// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Launcher.h"
#include "core/catalogue/FileRoles.h"
#include "core/catalogue/map_record.h"
#include "core/pages/ApplicationImages.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// These are the records as the table shows them, narrowed by the search and in its order, so a
// position in this list is also a row of the table. Several tests below use it that way.
QList<Map> listed(const ListModel *maps) {
    QList<Map> out;
    for (const QVariant &record : maps->arrangedObjects())
        out.append(record.value<Map>());
    return out;
}

// Sorted here, so the result does not depend on the table's order. Records of the user folder get
// "user " in front, which tells two maps of one name apart.
QStringList names(const ListModel *maps) {
    QStringList out;
    for (const Map &map : listed(maps))
        out.append((map.user() ? "user " : "") + map.name());
    out.sort();
    return out;
}

// A scan is recognised by its progress indicator. isHidden() tells only whether the widget itself
// was hidden, so this also works in tests that never show the page; isVisible() would be false
// there throughout.
bool scanning(const Launcher &launcher) {
    return !outlets(launcher).prog()->isHidden();
}

// The stand-in game's record of the arguments it was started with.
QStringList launchArguments(const QString &gameFolder) {
    // An empty list means the game has not written its record yet, which lets callers poll until
    // there is one.
    QFile record(gameFolder + "/launch-record.txt");
    if (!record.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &line : record.readAll().split('\n')) {
        // Only lines starting with "arg " count. The four characters are cut off and the rest is
        // percent-decoded, so "arg a%20b" gives "a b".
        if (line.startsWith("arg "))
            out.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(4))));
    }
    return out;
}

// Kept in sorted order, as names() returns it. "ruins.two" shows that only the last extension is
// taken off a name.
const QStringList sampleNames{"citadel", "duel-harbor", "dunes", "finals",
                              "frost",   "harbor",      "intro", "ruins.two"};

}  // namespace

class MapsPageTest : public QObject {
    Q_OBJECT
  private slots:
    // The home comes first, as the launcher works on the folders in it. The file roles must be set
    // before a test calls initMaps(), because they decide which files are listed.
    void init() {
        home = std::make_unique<TestHome>();
        home->installGame();
        QVERIFY(copyTree(FIXTURES_DIR "/sample-game", home->gameFolder()));
        launcher = std::make_unique<Launcher>(WindowDescription::load(),
                                              LauncherServices{{}, {}, {}, [] {}});
        // The file roles start-up builds before its first scan.
        launcher->setFileRoleTable(FileRoles::fromDocumentTypes(
            Bundle::main().objectForInfoDictionaryKey("CFBundleDocumentTypes")));
        table = outlets(launcher).view2()->findChild<QTableView *>("maps");
        QVERIFY(table && outlets(launcher).maps() && outlets(launcher).prog());
    }
    void cleanup() {
        // The launcher goes first, so that it is never left running without the folders it uses.
        launcher.reset();
        home.reset();
    }

    void scanFillsTheList() {
        // Attached before the first scan, so each change the scans make to the model is checked
        // for consistency; in this mode a breach fails the test.
        QAbstractItemModelTester tester(outlets(launcher).maps(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        launcher->initMaps();
        // Checked before the event loop runs again: the page has to show the scan as soon as
        // initMaps() returns, or the wait below would end at once.
        QVERIFY(scanning(*launcher));
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        QCOMPARE(names(outlets(launcher).maps()), sampleNames);
        // A map without a preview of its own shows the bundle's stand-in.
        const QImage nomap = Bundle::main().imageNamed("Nomap");
        QVERIFY(!nomap.isNull());
        for (const Map &map : listed(outlets(launcher).maps()))
            if (map.name() == "frost")
                QCOMPARE(map.image(), nomap);

        // User folder mode: the list is emptied and both folders are listed.
        QVERIFY(QDir().mkpath(home->userFolder() + "/packages/own"));
        // Named like a map of the game on purpose: both must be listed, and only the "user " mark
        // tells them apart.
        QFile own(home->userFolder() + "/packages/own/harbor.vmz");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        Preferences::standard().setBool("userdir", true);
        launcher->initMaps();
        QVERIFY(scanning(*launcher));
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        // "user harbor" can simply be added at the end, as it sorts after "ruins.two".
        QCOMPARE(names(outlets(launcher).maps()), QStringList(sampleNames) << "user harbor");
    }

    // Each restart empties the list; only the newest scan's records stay, once each.
    void restartedScansListOnce() {
        // The event loop does not run between these calls, so each scan is replaced before
        // anything of it could be shown.
        for (int i = 0; i < 4; ++i)
            launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        // Gives records of the replaced scans time to turn up; one that did would appear as a
        // double name.
        QTest::qWait(50);
        QCOMPARE(names(outlets(launcher).maps()), sampleNames);
        QVERIFY(!scanning(*launcher));
    }

    // Rows keep one height; a large preview is scaled into its cell, not the row to the preview.
    void previewsFitTheRows() {
        // The size gives the preview a 4:3 shape and makes it taller than a row, which the check
        // on `height` below confirms.
        QImage big(400, 300, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(home->gameFolder() + "/aaa.jpg", "JPG"));
        QFile map(home->gameFolder() + "/aaa.vmz");
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.close();

        outlets(launcher).view2()->resize(720, 480);
        outlets(launcher).view2()->show();
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        QCOMPARE(listed(outlets(launcher).maps()).first().name(),
                 "aaa");  // sorted by name: first row

        const int height = table->verticalHeader()->defaultSectionSize();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            QCOMPARE(table->rowHeight(row), height);
        QVERIFY(height < 300);

        // Row 0 is "aaa" and column 0 holds the preview. The rectangle is in the viewport's
        // coordinates, like the picture taken of the viewport in redIn().
        const QRect cell(table->visualRect(table->model()->index(0, 0)));
        // Returns the smallest rectangle around all red pixels, or an empty one if there are none.
        // Red is taken loosely, because JPEG does not keep colours exactly.
        const auto redIn = [&] {
            const QImage shot =
                table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // On a scaled screen the picture has more pixels than the widget has units: with a
            // ratio of 2, pixel 100 lies at 50. Without the division the result could not be
            // compared with `cell`.
            const qreal ratio = shot.devicePixelRatio();
            QRect red;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                        red |= QRect(QPoint(int(x / ratio), int(y / ratio)), QSize(1, 1));
                }
            }
            return red;
        };
        // Previews are decoded off the window's thread: the cell shows it once that is done.
        QRect red;
        QTRY_VERIFY2_WITH_TIMEOUT(!(red = redIn()).isEmpty(), "the preview is painted", 10000);
        QVERIFY(cell.contains(red));
        // The preview has to fill the row's height to within 8, so one drawn far too small fails
        // as well.
        QVERIFY(red.height() <= height && red.height() >= height - 8);
        // At 4:3, three times the width equals four times the height. Rounding upsets that a
        // little: 53 by 40 gives 159 against 160, well within the 8 allowed.
        QVERIFY(qAbs(red.width() * 3 - red.height() * 4) <= 8);  // its 4:3 shape kept
    }

    // "@" in `expected` stands for the game folder, which is known only once the test runs. A
    // map's path follows "-l" directly, while a demo's stands in double quotes after the word
    // demo.
    void playMap_data() {
        QTest::addColumn<QString>("select");  // names, "" for none
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");  // the argument that carries the request
        QTest::newRow("map") << "harbor"
                             << "button"
                             << "-l@/packages/base/harbor";
        QTest::newRow("demo") << "finals"
                              << "button"
                              << "demo \"@/demos/2026/finals\"";
        // "intro" is selected first, but "dunes" stands higher in the table and is the one
        // expected to start.
        QTest::newRow("first of several, in the table's order") << "intro,dunes"
                                                                << "button"
                                                                << "-l@/packages/community/dunes";
        QTest::newRow("nothing selected") << ""
                                          << "button"
                                          << "";
        QTest::newRow("Return on the table") << "frost"
                                             << "return"
                                             << "-l@/packages/base/frost";
        QTest::newRow("double-click on the table") << "duel-harbor"
                                                   << "double-click"
                                                   << "demo \"@/demos/duel-harbor\"";
    }
    void playMap() {
        QFETCH(QString, select);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        outlets(launcher).view2()->resize(720, 480);
        outlets(launcher).view2()->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).view2()));
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);

        if (select.contains(','))
            table->setSelectionMode(QAbstractItemView::MultiSelection);
        // The row selected last. It also becomes the current one, and is where the double-click
        // goes.
        QModelIndex last;
        for (const QString &name : select.split(',', Qt::SkipEmptyParts)) {
            const QList<Map> all = listed(outlets(launcher).maps());
            const auto it = std::find_if(all.begin(), all.end(),
                                         [&](const Map &m) { return m.name() == name; });
            QVERIFY(it != all.end());
            // Any column would do here, since the Rows flag below extends the selection to the
            // whole row.
            last = table->model()->index(int(it - all.begin()), 1);
            table->selectionModel()->select(
                last, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Moves the current cell, which the keyboard acts on, without touching the selection just
        // made. With nothing selected there is no cell to move to.
        if (last.isValid())
            table->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);

        if (how == "button") {
            launcher->playMap(nullptr);
        } else if (how == "return") {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // visualRect() answers in the viewport's coordinates, so the clicks are sent to the
            // viewport and not to the table.
            const QPoint at = table->visualRect(last).center();
            // The first click of the two, then the second that the platform reports as double.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        }

        if (expected.isEmpty()) {
            // That something does not happen cannot be polled for, so the game gets a fixed time
            // in which it could have started.
            QTest::qWait(300);
            QVERIFY(!QFile::exists(home->gameFolder() + "/launch-record.txt"));
            return;
        }
        expected.replace("@", home->gameFolder());
        QTRY_VERIFY_WITH_TIMEOUT(!launchArguments(home->gameFolder()).isEmpty(), 10000);
        const QStringList arguments = launchArguments(home->gameFolder());
        // The request may be only a part of an argument, hence contains(). On failure all recorded
        // arguments are printed.
        QVERIFY2(std::any_of(arguments.begin(), arguments.end(),
                             [&](const QString &a) { return a.contains(expected); }),
                 qPrintable(arguments.join(" | ")));
    }

    // The search above the table: typed words narrow the list, the count says how many are shown
    // of how many, Escape clears, Ctrl+F reaches the field; a rescan keeps the words typed.
    void searchNarrowsTheTable_data() {
        // `shown` is compared unsorted, so the names must be in the table's order.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("by name") << "har" << QStringList{"duel-harbor", "harbor"};
        QTest::newRow("by description") << "lighthouse" << QStringList{"harbor"};
        // Case is ignored, and every word must be found, in whatever order: "harbor" alone does
        // not match "duel".
        QTest::newRow("name and description words") << "HARBOR duel" << QStringList{"duel-harbor"};
        QTest::newRow("accents ignored")
            << QString::fromUtf8("t\xc3\xa9mple") << QStringList{"ruins.two"};
        // duel-harbor is a demo as well but is not expected here, so the word is looked for in a
        // record's text and not in its kind.
        QTest::newRow("fallback text of a demo") << "demo" << QStringList{"finals", "intro"};
        QTest::newRow("nothing") << "volcano" << QStringList{};
    }
    void searchNarrowsTheTable() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        outlets(launcher).view2()->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).view2()));
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        auto *field = outlets(launcher).view2()->findChild<QLineEdit *>("mapsFilter");
        auto *count = outlets(launcher).view2()->findChild<QLabel *>("mapsCount");
        QVERIFY(field && count);
        QTRY_COMPARE(count->text(), "8 of 8");

        // Puts the focus somewhere else first, so that Ctrl+F really has to move it to the field.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasFocus());
        // QTest types ASCII only; other text arrives as input methods give it, in one go.
        const bool ascii =
            std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            QTest::keyClicks(field, typed);
        else
            field->insert(typed);
        QStringList got;
        for (const Map &map : listed(outlets(launcher).maps()))
            got << map.name();
        // Read straight after typing, without a wait: the list has to be narrowed by the time the
        // key event returns. Only the label is given time to catch up.
        QCOMPARE(got, shown);
        QTRY_COMPARE(count->text(), QString("%1 of 8").arg(shown.size()));

        // A rescan lists everything again, through the same words.
        outlets(launcher).view2()->findChild<QPushButton *>("rescanMapsButton")->click();
        QVERIFY(scanning(*launcher));
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        // rowCount() counts what passes the search, contentCount() everything the scan found. Both
        // are needed to tell a narrowed list from an incomplete one.
        QCOMPARE(outlets(launcher).maps()->rowCount(), shown.size());
        QCOMPARE(outlets(launcher).maps()->contentCount(), 8);

        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(outlets(launcher).maps()->rowCount(), 8);
        QTRY_COMPARE(count->text(), "8 of 8");
    }

    // The chosen map stays chosen while the words typed still show it.
    void searchKeepsTheSelection() {
        outlets(launcher).view2()->show();
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        const QList<Map> all = listed(outlets(launcher).maps());
        const int harbor = int(std::find_if(all.begin(), all.end(),
                                            [](const Map &m) { return m.name() == "harbor"; }) -
                               all.begin());
        table->selectRow(harbor);
        auto *field = outlets(launcher).view2()->findChild<QLineEdit *>("mapsFilter");
        // The selection must follow the record, not the row number: harbor is in row 5 of the full
        // list but in row 1 after "har", which leaves only duel-harbor above it. "harbour" is not
        // part of the map's name, so at that step another part of its search text has to keep it
        // shown.
        for (const char *typed : {"h", "ha", "har", "harb", "harbour", "harb", ""}) {
            field->setText(typed);
            const QVariantList selected = outlets(launcher).maps()->selectedObjects();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().value<Map>().name(), "harbor");
        }
        // The selection that came through the search must still be good enough to start a game.
        launcher->playMap(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!launchArguments(home->gameFolder()).isEmpty(), 10000);
    }

    // F5 on the page scans again.
    void f5Rescans() {
        outlets(launcher).view2()->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).view2()));
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        QFile extra(home->gameFolder() + "/packages/extra.vmz");
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.close();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F5);
        // Eight maps and the added one make nine. The row count is needed beside scanning(), which
        // is also false before the new scan has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher) && outlets(launcher).maps()->rowCount() == 9,
                                 10000);
    }

    // Descriptions show on one line, whole in the tooltip; previews and marks have names a
    // screen reader can say.
    void cellsReadAsTheyShow() {
        // Written before the scan, as a record keeps the description that was read along with it.
        QVERIFY(writeFile(home->gameFolder() + "/packages/base/frost.txt",
                          "Snow and ice.\r\nSecond line\n"));
        ApplicationImages::makeMissingImages(
            Bundle::main());  // the demos' "Main", as start-up makes it
        launcher->initMaps();
        QTRY_VERIFY_WITH_TIMEOUT(!scanning(*launcher), 10000);
        const QStringList columns = outlets(launcher).maps()->columns();
        // Finds the cell by map and column name, so the test does not depend on the order of
        // either. A name that is not listed gives a row past the end, whose empty data then fails
        // the comparison.
        const auto cell = [&](const QString &name, const QString &column) {
            const QList<Map> all = listed(outlets(launcher).maps());
            const int row = int(std::find_if(all.begin(), all.end(),
                                             [&](const Map &m) { return m.name() == name; }) -
                                all.begin());
            return outlets(launcher).maps()->index(row, int(columns.indexOf(column)));
        };
        // The "\r\n" in the middle becomes one space, not two, and the line end at the close
        // becomes one as well. The tooltip and the record keep the text as it was written; only
        // the displayed form changes.
        QCOMPARE(cell("frost", "text").data().toString(), "Snow and ice. Second line ");
        QCOMPARE(cell("frost", "text").data(Qt::ToolTipRole).toString(),
                 "Snow and ice.\r\nSecond line\n");
        QCOMPARE(listed(outlets(launcher).maps()).at(cell("frost", "text").row()).text(),
                 "Snow and ice.\r\nSecond line\n");

        const QList<std::tuple<QString, QString, QString>> spoken{
            {"harbor", "image", "own picture"}, {"finals", "image", "own picture"},
            {"intro", "image", "demo picture"}, {"frost", "image", "no picture"},
            {"harbor", "hasCfg", "Settings: yes"}, {"harbor", "hasText", "Text: yes"},
            {"frost", "hasCfg", "Settings: no"},   {"citadel", "hasImage", "Picture: yes"},
            {"ruins.two", "hasImage", "Picture: no"},
        };
        for (const auto &[name, column, text] : spoken)
            QCOMPARE(cell(name, column).data(Qt::AccessibleTextRole).toString(), text);
        QCOMPARE(cell("harbor", "name").data(Qt::AccessibleTextRole).toString(), "harbor");
    }

  private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Launcher> launcher;
    // Not owned: the table belongs to the launcher's page and goes with it in cleanup(), so init()
    // looks it up anew for each test.
    QTableView *table = nullptr;
};

QTEST_MAIN(MapsPageTest)
#include "tst_mapspage.moc"
