// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "Launcher.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "support/LaunchRecord.h"
#include "support/StartedLauncher.h"

namespace {

// A started launcher with the After Play choice and the stand-in game's own options set.
struct Fixture : StartedLauncher {
    // The base starts before this body runs, so both preferences are written after
    // StartedLauncher's constructor but before showMainPage(). In the tests below, afterPlay 0
    // ends the launcher on Play, 1 keeps its window open and 2 hides the window until the game
    // ends.
    Fixture(int afterPlay, const QString &gameOptions) {
        Preferences &prefs = Preferences::standard();
        prefs.setInteger(PreferenceKeys::afterPlay, afterPlay);
        prefs.setString(PreferenceKeys::advancedOptions, gameOptions);
        showMainPage();
    }

    // Searches the whole window by object name and type, and gives null when either does not
    // match. Tests that use the result unchecked count on the widget being there.
    template <class T>
    T *find(const char *name) const {
        return outlets(launcher).window()->findChild<T *>(QLatin1String(name));
    }
    // isVisibleTo() asks whether the line would show if the window did, so this also works while
    // the launcher has hidden its window. An empty result stands for a missing line, a hidden one
    // or one without text.
    QString status() const {
        const auto *line = find<QLabel>("gameStatusLine");
        return line && line->isVisibleTo(outlets(launcher).window()) ? line->text() : QString();
    }
    QString note() const {
        const auto *line = find<QLabel>("gameStatusNote");
        return line && line->isVisibleTo(outlets(launcher).window()) ? line->text() : QString();
    }
    // A view that is missing or hidden gives an empty list, while a shown but empty view gives a
    // list of one empty string, so comparing with an empty list proves that no tail is shown.
    QStringList logTail() const {
        const auto *view = find<QPlainTextEdit>("gameLogTail");
        if (!view || !view->isVisibleTo(outlets(launcher).window()))
            return {};
        return view->toPlainText().split(u'\n');
    }
    bool visible(const char *name) const {
        const auto *widget = find<QWidget>(name);
        return widget && widget->isVisibleTo(outlets(launcher).window());
    }
    bool playEnabled() const { return find<QPushButton>("playButton")->isEnabled(); }
    // Polls status() while events are processed, and gives false after 20 seconds. An empty status
    // does not count as an end, but a status left from an earlier run does, so call it once the
    // new run has set its own.
    bool waitForEnd() {
        return QTest::qWaitFor(
            [this] { return !status().isEmpty() && !status().contains("running"); }, 20000);
    }
    // Counts the lines of the launch log, taking one line for each client start. A log that cannot
    // be opened, as before the first start, counts as 0.
    int clientsStarted() const {
        QFile log(home.gameFolder() + QStringLiteral("/launch-log.txt"));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }
};

// Both ends are included: numberedLines(11, 30) gives 20 lines, and a from above to gives none.
QStringList numberedLines(int from, int to) {
    QStringList lines;
    for (int k = from; k <= to; ++k)
        lines.append(QStringLiteral("line %1").arg(k));
    return lines;
}

}  // namespace

// Qt Test runs these slots in the order declared, and fills a test's rows from the slot of the
// same name ending in _data. The tests build a Fixture of their own, so no launcher is carried
// from one to the next.
class AfterPlayTest : public QObject {
    Q_OBJECT
  private slots:
    void quitEndsTheLauncherAsBefore();
    void stayOpenWatchesTheGame_data();
    void stayOpenWatchesTheGame();
    void startsWhileTheGameRunsAreRefused();
    void aStartFromAnotherPageIsRefusedOnTheMainPage_data();
    void aStartFromAnotherPageIsRefusedOnTheMainPage();
    void playPressedTwiceQuicklyStartsOneGame_data();
    void playPressedTwiceQuicklyStartsOneGame();
    void aGameWhoseLogCouldNotBeWritten();
    void hideUntilTheGameEndsShowsTheWindowAgain();
    void stopGameEndsAGameThatIgnoresSigterm();
    void openGameLogOpensTheNewestLog();
    void withoutATrayTheSettingIsGreyedOutWithItsReason();
};

void AfterPlayTest::quitEndsTheLauncherAsBefore() {
    Fixture f(0, QStringLiteral("--pause=1000"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    // The test carries on after this point, so the request to end is counted here rather than
    // carried out.
    QCOMPARE(f.terminations, 1);
    QVERIFY(!f.visible("gameStatus"));
}

void AfterPlayTest::stayOpenWatchesTheGame_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("tail");  // empty: none shown, and no Open Log
    // Of the 30 numbered lines only 11 to 30 are expected, so the tail is cut to the last 20
    // lines.
    QTest::newRow("status 1 at once")
        << "--lines=30 --exit=1"
        << "vantamere failed to start: it exited with status 1" << numberedLines(11, 30);
    // With so little output nothing is cut, so the two lines written ahead of the numbered ones
    // are expected as well.
    QTest::newRow("crash") << "--lines=2 --raise=11"
                           << "vantamere failed to start: it was ended by signal 11 (SIGSEGV)"
                           << QStringList{"vantamere client", "client warning"} +
                                  numberedLines(1, 2);
    // The game writes lines here too, but a run that ends with status 0 is no failure and shows no
    // tail.
    QTest::newRow("status 0") << "--lines=2"
                              << "vantamere exited with status 0" << QStringList();
    // The status reported in the end is that of the first process, 3, although the launcher goes
    // on watching until the child is gone.
    QTest::newRow("forks and exits, the child plays on")
        << "--fork-linger=1000 --exit=3"
        << "vantamere failed to start: it exited with status 3" << QStringList();
}

void AfterPlayTest::stayOpenWatchesTheGame() {
    QFETCH(QString, options);
    QFETCH(QString, status);
    QFETCH(QStringList, tail);
    Fixture f(1, options);
    QVERIFY(f.launcher->playFile(std::nullopt));
    QCOMPARE(f.terminations, 0);
    QVERIFY(f.visible("gameStatus"));
    // The first process of a game that forked has ended at once; the game still runs.
    if (options.contains("fork")) {
        // Long enough for the first process to be gone, yet within the child's linger, so a status
        // still saying "running" must come from watching the child.
        QTest::qWait(500);
        QVERIFY(f.status().startsWith("vantamere is running"));
    }
    QVERIFY(f.waitForEnd());
    // How long it ran depends on the machine's load.
    QCOMPARE(f.status().left(f.status().lastIndexOf(QStringLiteral(" after "))), status);
    // Skips only the forking row. For status 0 the tail is empty but still compared, which checks
    // that neither the log view nor its button is shown.
    if (!tail.isEmpty() || !options.contains("fork")) {
        QCOMPARE(f.logTail(), tail);
        QCOMPARE(f.visible("openGameRunLogButton"), !tail.isEmpty());
    }
    QVERIFY(!f.visible("stopGameButton"));
    QVERIFY(f.playEnabled());
    QCOMPARE(f.terminations, 0);
}

void AfterPlayTest::startsWhileTheGameRunsAreRefused() {
    Fixture f(1, QStringLiteral("--pause=1500"));
    auto *play = f.find<QPushButton>("playButton");
    play->click();
    QVERIFY(LaunchRecord::waitFor(f.home.gameFolder()));
    // The prefix leaves the last digit open, so any time from 0:00 to 0:09 passes on a slow
    // machine.
    QVERIFY(f.status().startsWith("vantamere is running (0:0"));
    QVERIFY(f.visible("stopGameButton"));
    QVERIFY(!play->isEnabled());
    QVERIFY(!f.find<QPushButton>("joinButton")->isEnabled());
    // A second Play, a map handed over and a game address: none starts a second client.
    QVERIFY(!f.launcher->playFile(std::nullopt));
    QCOMPARE(f.note(), "vantamere is already running: Stop Game first to start it again.");
    // Nothing is returned to check here; the count of one client after the end shows that the
    // address was refused.
    f.launcher->getUrl(QStringLiteral("vantamere://play.example.org"));
    QVERIFY(!f.launcher->playFile(QStringLiteral("/maps/hill")));
    QVERIFY(f.waitForEnd());
    QCOMPARE(f.clientsStarted(), 1);
    QVERIFY(play->isEnabled());
    QVERIFY(f.note().isEmpty());
    // Once it has ended, Play starts the game again.
    QVERIFY(f.launcher->playFile(std::nullopt));
    // The log is kept across runs, so the second start brings the count from 1 to 2. It is polled
    // because the client writes its line in its own time.
    QVERIFY(QTest::qWaitFor([&] { return f.clientsStarted() == 2; }, 15000));
}

void AfterPlayTest::aStartFromAnotherPageIsRefusedOnTheMainPage_data() {
    QTest::addColumn<QString>("request");
    QTest::newRow("map handed over") << "/maps/hill";
    QTest::newRow("game address handed over") << "vantamere://play.example.org";
}

void AfterPlayTest::aStartFromAnotherPageIsRefusedOnTheMainPage() {
    QFETCH(QString, request);
    Fixture f(1, QStringLiteral("--pause=1500"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    QMainWindow *window = outlets(f.launcher).window();
    f.launcher->toolbarItemForItemIdentifier(QStringLiteral("2"))->trigger();
    // The other page must really be in view first, or the later wait for view1 would pass without
    // any switch back.
    QVERIFY(
        QTest::qWaitFor([&] { return window->centralWidget() == outlets(f.launcher).view2(); }));
    // The colon tells a game address from a map path. Only playFile() reports its refusal, so the
    // address is judged by the note and the client count.
    if (request.contains(u':'))
        f.launcher->getUrl(request);
    else
        QVERIFY(!f.launcher->playFile(request));
    // The line saying why is in view, with Stop Game.
    QVERIFY(
        QTest::qWaitFor([&] { return window->centralWidget() == outlets(f.launcher).view1(); }));
    QCOMPARE(f.note(), "vantamere is already running: Stop Game first to start it again.");
    QVERIFY(f.visible("stopGameButton"));
    QVERIFY(f.waitForEnd());
    QCOMPARE(f.clientsStarted(), 1);
}

void AfterPlayTest::playPressedTwiceQuicklyStartsOneGame_data() {
    QTest::addColumn<int>("afterPlay");
    QTest::addColumn<int>("terminations");
    // However many presses arrive, Quit must ask for the end once and Stay open not at all.
    QTest::newRow("Quit") << 0 << 1;
    QTest::newRow("Stay open") << 1 << 0;
}

void AfterPlayTest::playPressedTwiceQuicklyStartsOneGame() {
    QFETCH(int, afterPlay);
    QFETCH(int, terminations);
    Fixture f(afterPlay, QStringLiteral("--pause=1000"));
    auto *play = f.find<QPushButton>("playButton");
    QTest::mouseClick(play, Qt::LeftButton);
    // Follows the first click without waiting for the game, so the further presses arrive while
    // the first start is still under way.
    QTest::mouseDClick(play, Qt::LeftButton);
    QVERIFY(LaunchRecord::waitFor(f.home.gameFolder()));
    // Leaves a wrongly started second client time to write its line; without the pause a count of
    // 1 could simply be too early.
    QTest::qWait(300);
    QCOMPARE(f.clientsStarted(), 1);
    QCOMPARE(f.terminations, terminations);
    QVERIFY(f.alerts->shown.isEmpty());
}

void AfterPlayTest::aGameWhoseLogCouldNotBeWritten() {
    Fixture f(1, QStringLiteral("--exit=1"));
    // A plain file takes the name of the log folder, so the folder cannot be made and no log can
    // be opened in it. It has to be in place before playFile().
    QVERIFY(writeFile(f.home.stateFolder() + QStringLiteral("/client-logs"), "not a folder\n"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    QVERIFY(f.waitForEnd());
    QVERIFY(f.status().startsWith("vantamere failed to start: it exited with status 1 after 0:0"));
    QCOMPARE(f.note(), "Its output was not kept in a log.");
    QVERIFY(f.logTail().isEmpty());
    // No Open Log that would show another run's log.
    QVERIFY(!f.visible("openGameRunLogButton"));
}

void AfterPlayTest::hideUntilTheGameEndsShowsTheWindowAgain() {
    Fixture f(2, QStringLiteral("--pause=800"));
    QVERIFY(outlets(f.launcher).window()->isVisible());
    QVERIFY(f.launcher->playFile(std::nullopt));
    // Checked with no wait, so the window must be hidden by the time playFile() returns.
    QVERIFY(!outlets(f.launcher).window()->isVisible());
    QVERIFY(f.waitForEnd());
    QVERIFY(outlets(f.launcher).window()->isVisible());
    QVERIFY(f.status().startsWith("vantamere exited with status 0 after 0:0"));
    QCOMPARE(f.terminations, 0);
}

void AfterPlayTest::stopGameEndsAGameThatIgnoresSigterm() {
    Fixture f(1, QStringLiteral("--ignore-term --fork-linger --run"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    QVERIFY(LaunchRecord::waitFor(f.home.gameFolder()));
    QTest::qWait(200);
    f.find<QPushButton>("stopGameButton")->click();
    QVERIFY(f.waitForEnd());
    // Signal 9 cannot be ignored, so this ending shows that Stop Game went beyond SIGTERM. The
    // wording is "was stopped", not "failed to start".
    QVERIFY(f.status().startsWith("vantamere was stopped by signal 9 (SIGKILL) after 0:0"));
    // Asked for, so no failure: no log lines.
    QVERIFY(f.logTail().isEmpty());
}

void AfterPlayTest::openGameLogOpensTheNewestLog() {
    Fixture f(1, QString());
    auto *open = f.find<QPushButton>("openGameLogButton");
    QVERIFY(open);
    const QString folder = f.home.stateFolder() + QStringLiteral("/client-logs");
    // No log yet: the folder, made for it.
    open->click();
    // With no log to show, the click opens the folder itself.
    QCOMPARE(f.workspace->opened, QStringList{folder});
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(f.launcher->playFile(std::nullopt));
    QVERIFY(f.waitForEnd());
    open->click();
    const QStringList logs = QDir(folder).entryList(QDir::Files);
    QCOMPARE(logs.size(), 1);
    // The workspace keeps what both clicks opened, so the last entry belongs to the second one,
    // which now opens the log file instead of the folder.
    QCOMPARE(f.workspace->opened.last(), folder + u'/' + logs.first());
}

void AfterPlayTest::withoutATrayTheSettingIsGreyedOutWithItsReason() {
    // Qt's offscreen platform offers no tray.
    Fixture f(0, QString());
    auto *setting = f.find<QCheckBox>("showInTray");
    QVERIFY(setting);
    QVERIFY(!setting->isEnabled());
    QVERIFY(setting->toolTip().contains("no tray"));
    auto *reason = f.find<QLabel>("trayReason");
    QVERIFY(reason && reason->isVisible());
    QCOMPARE(reason->text(), "Show in the tray is not available: this desktop shows no tray.");
    // Turned on in the file meanwhile, with a server running: there is no tray to keep it in, so
    // the window closes as it always has.
    Preferences::standard().setBool(PreferenceKeys::showInTray, true);
    f.launcher->multiplayerAction(nullptr);
    QVERIFY(f.launcher->serverProcess() > 0);
    // close() gives true only when the window accepts the close; a window kept for the tray would
    // refuse it and give false.
    QVERIFY(outlets(f.launcher).window()->close());
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a .cpp, so
// its moc output has to be included after it.
QTEST_MAIN(AfterPlayTest)
#include "tst_afterplay.moc"
