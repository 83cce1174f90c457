// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include "Launcher.h"
#include "core/settings/Extras.h"
#include "documents/JoinedServers.h"
#include "platform/bundle/Bundle.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/StartedLauncher.h"

namespace {

// A drag over `target` that enters, moves and, when taken, is dropped, as the window system
// delivers one. Gives whether the pointer showed it would be taken, on entering and on moving.
bool dragAndDrop(QWidget *target, const QList<QUrl> &urls, const QString &text = {}) {
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at + QPoint(1, 1), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    const bool taken = enter.isAccepted() && move.isAccepted();
    if (taken) {
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
    // The drop is acted on once it is over.
    QTest::qWait(50);
    return taken;
}

}  // namespace

class WindowDropsTest : public QObject {
    Q_OBJECT
  private slots:
    void dropped_data();
    void dropped();
    void misplacedMapAsFromTheDesktop();
    void manyFilesStartOneGame();
};

void WindowDropsTest::dropped_data() {
    QTest::addColumn<QString>("dropped");  // a name in the game folder, or an address
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QString>("lastArguments");  // "" when nothing may be taken
    QTest::newRow("map") << "packages/base/hill.vmz" << false
                         << "-lGAME/packages/base/hill|-xname \"Player\"";
    QTest::newRow("demo") << "demos/duel.vdm" << false
                          << "-xname \"Player\";demo \"GAME/demos/duel\"";
    QTest::newRow("address") << "vantamere://play.example.org:5" << false
                             << "-xname \"Player\";connect play.example.org";
    QTest::newRow("address as text")
        << "vantamere://play.example.org" << true << "-xname \"Player\";connect play.example.org";
    QTest::newRow("file of no role") << "packages/base/hill.txt" << false << "";
    QTest::newRow("folder named as a map") << "packages/base/folder.vmz" << false << "";
    QTest::newRow("dangling link") << "packages/base/gone.vmz" << false << "";
    QTest::newRow("address with a bad host") << "vantamere://a;quit" << false << "";
    QTest::newRow("other address") << "https://play.example.org" << false << "";
}

void WindowDropsTest::dropped() {
    QFETCH(QString, dropped);
    QFETCH(bool, asText);
    QFETCH(QString, lastArguments);
    StartedLauncher f;
    QVERIFY(f.showMainPage());
    const QString game = f.home.gameFolder();
    QVERIFY(writeFile(game + "/packages/base/hill.vmz", "map"));
    QVERIFY(writeFile(game + "/packages/base/hill.txt", "about"));
    QVERIFY(writeFile(game + "/demos/duel.vdm", "demo"));
    QVERIFY(QDir().mkpath(game + "/packages/base/folder.vmz"));
    QVERIFY(QFile::link(game + "/packages/base/none.vmz", game + "/packages/base/gone.vmz"));
    const bool address = dropped.contains(QLatin1String("://"));
    const QList<QUrl> urls{address ? QUrl(dropped) : QUrl::fromLocalFile(game + u'/' + dropped)};

    // Onto the name field, which would otherwise take a dragged file's name as text.
    auto *name = f.control<QLineEdit>("name");
    const bool taken = asText ? dragAndDrop(name, {}, dropped) : dragAndDrop(name, urls);
    QCOMPARE(name->text(), QStringLiteral("Player"));
    if (lastArguments.isEmpty()) {
        QVERIFY(!taken);
        QTest::qWait(200);
        QVERIFY(!QFile::exists(LaunchRecord::fileIn(game)));
        QCOMPARE(f.terminations, 0);
        QVERIFY(f.alerts->shown.isEmpty());
        return;
    }
    QVERIFY(taken);
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(game);
    QVERIFY(record);
    QCOMPARE(
        record->arguments.mid(record->arguments.size() - lastArguments.count(u'|') - 1).join(u'|'),
        QString(lastArguments).replace(QLatin1String("GAME"), game));
    QCOMPARE(f.terminations, 1);
    // Joined as from the desktop, so it is among the servers joined lately.
    if (address)
        QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries().value(0),
                 dropped.mid(int(qstrlen("vantamere://"))));
}

void WindowDropsTest::misplacedMapAsFromTheDesktop() {
    StartedLauncher f;
    QVERIFY(f.showMainPage());
    const QString outside = f.home.path() + "/Downloads/hill.vmz";
    QVERIFY(writeFile(outside, "map"));
    QVERIFY(dragAndDrop(outlets(f.launcher).view1(), {QUrl::fromLocalFile(outside)}));
    QCOMPARE(f.alerts->shown.size(), 1);
    const QString text = expand(Bundle::main().localizedString("FileAlertMesg"));
    QCOMPARE(f.alerts->shown.first().title, text);
    QCOMPARE(f.alerts->shown.first().message, text);
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));
}

// As the desktop's documents: the first that starts a client ends the launcher, and the rest of
// the drop starts nothing more.
void WindowDropsTest::manyFilesStartOneGame() {
    StartedLauncher f;
    QVERIFY(f.showMainPage());
    const QString base = f.home.gameFolder() + "/packages/base/";
    QList<QUrl> urls;
    for (int i = 0; i < 1000; ++i) {
        const QString path = base + QStringLiteral("m%1.%2").arg(i).arg(i % 3 ? "txt" : "vmz");
        QVERIFY(writeFile(path, "x"));
        urls.append(QUrl::fromLocalFile(path));
    }
    // Nor does a misplaced one after them ask anything of a launcher on its way out.
    const QString outside = f.home.path() + "/Downloads/late.vmz";
    QVERIFY(writeFile(outside, "map"));
    urls.append(QUrl::fromLocalFile(outside));
    QVERIFY(dragAndDrop(outlets(f.launcher).view1(), urls));
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(record);
    QVERIFY(record->arguments.contains("-l" + base + "m0"));
    QCOMPARE(f.terminations, 1);
    QVERIFY(f.alerts->shown.isEmpty());
}

QTEST_MAIN(WindowDropsTest)
#include "tst_windowdrops.moc"
