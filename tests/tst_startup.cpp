// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "Launcher.h"
#include "core/catalogue/MapScanner.h"
#include "core/catalogue/map_record.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/UserAccount.h"
#include "support/FakeAlerts.h"
#include "support/FakeWorkspace.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// Tests store this value under "version" when start-up should find the version unchanged and leave
// the user's settings where they are.
QString bundleVersion() {
    return Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").toString();
}

// Sorting makes the result independent of the order in which the scan finds the maps, so an
// expected list has to be written in sorted order too.
QStringList mapPaths(const ListModel *maps) {
    QStringList out;
    for (const QVariant &record : maps->arrangedObjects())
        out.append(record.value<Map>().path());
    out.sort();
    return out;
}

// One controller on a TestHome, with fakes for what lies outside the machine.
struct Started {
    // Both fakes are shared with the launcher, so a test can go on reading what they recorded
    // after handing them over.
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    int terminations = 0;
    // Declared last and so destroyed first: the terminate callback writes to `terminations` and
    // must not outlive it.
    std::unique_ptr<Launcher> launcher;

    // Builds the launcher without waking it. Tests use this when they need to connect to something
    // first, or when the action under test needs neither the start-up decisions nor a scan.
    void create() {
        LauncherServices services;
        services.alerts = alerts;
        services.workspace = workspace;
        // The callback keeps `this`, so a Started must stay where it is once create() has run.
        services.terminate = [this] { ++terminations; };
        launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
    }
    // Stops short of applicationDidFinishLaunching(), which a test calls itself when it wants the
    // alert that start-up holds back.
    void start() {
        create();
        launcher->awakeFromNib();
    }
    // Null until the launcher has made its scanner, which happens during awakeFromNib().
    MapScanner *scanner() const { return launcher->findChild<MapScanner *>(); }
    // Turns the event loop while it waits, so results from the scan can arrive. A scanner that
    // does not exist yet counts as not ready; one that is already idle returns at once.
    bool waitForScan() const {
        return QTest::qWaitFor([this] { return scanner() && !scanner()->isScanning(); }, 10000);
    }
};

// The child mode: the start-up decisions of a controller on the folders the environment names,
// printed for the parent test, which runs this as an unprivileged user.
int reportStartup(const QString &bundle) {
    Bundle::setMainBundlePath(bundle);
    int alerts = 0;
    // Counts the alerts and never calls the answer callback, so no answer can change the decisions
    // being reported.
    struct CountingAlerts : Alerts {
        int *count;
        explicit CountingAlerts(int *c) : count(c) {}
        void beginCriticalAlertSheet(QWidget *, const QString &, const QString &, const QString &,
                                     const QString &, std::function<void(int)>) override {
            ++*count;
        }
    };
    LauncherServices services;
    services.alerts = std::make_shared<CountingAlerts>(&alerts);
    services.workspace = std::make_shared<FakeWorkspace>();
    services.terminate = [] {};
    {
        // The inner scope destroys the launcher before the line is printed, so an alert raised
        // during its destruction would be counted as well.
        Launcher launcher(WindowDescription::load(), services);
        launcher.awakeFromNib();
        // An alert held back during start-up appears at this step; without it the count would miss
        // one.
        launcher.applicationDidFinishLaunching();
    }
    // The parent test compares this line byte for byte, from its last "userdir=" to the line feed,
    // so a change of format has to be made in both places.
    std::printf("userdir=%d alerts=%d\n", Launcher::hasUserdir() ? 1 : 0, alerts);
    return 0;
}

}  // namespace

// Tests put files and preferences into a TestHome before a Started builds the launcher, because
// start-up takes its decisions from what it finds there. They then drive the launcher through its
// public slots and read the outcome from the preferences, the files and the fakes. The check of
// folder permissions is the exception: it needs another user and so runs this program again as a
// child.
class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    // A game folder that is not there: the configuration is still taken from the game folder
    // (so none), the switch comes before the scan, the scan walks the user folder, and the
    // alert waits for the end of launching.
    void missingGameFolderSwitchesAfterConfigurationAndBeforeScan() {
        // installGame() is not called, and that is what makes the game folder missing.
        TestHome home;
        Preferences &prefs = Preferences::standard();
        prefs.setString("version", bundleVersion());
        // This name must not be picked up. It would be if the switch to the user folder came
        // before the configuration was read.
        QVERIFY(writeFile(home.userFolder() + "/config.cfg", "name \"UserName\"\n"));
        QVERIFY(writeFile(home.userFolder() + "/packages/own.vmz", ""));

        Started s;
        s.create();
        QStringList changesWhileStarting;
        bool scanBeforeSwitch = false;
        bool observingAtSwitch = false;
        // Connected before awakeFromNib(), and called directly inside the setter because both
        // sides live on one thread. The lambda therefore sees the launcher exactly as it is at the
        // moment of the switch, not after start-up is over.
        connect(&prefs, &Preferences::changed, this, [&](const QString &key) {
            changesWhileStarting.append(key);
            if (key != "userdir")
                return;
            scanBeforeSwitch = s.scanner() != nullptr;
            // disconnect() tells whether the controller already observes the preference.
            observingAtSwitch = disconnect(&prefs, &Preferences::changed, s.launcher.get(),
                                           &Launcher::observeValueForKeyPath);
            // Looking for the connection removed it, so it is put back and the launcher goes on as
            // if it had not been probed.
            if (observingAtSwitch)
                connect(&prefs, &Preferences::changed, s.launcher.get(),
                        &Launcher::observeValueForKeyPath);
        });
        s.launcher->awakeFromNib();
        // Ends the recording, so later changes do not reach the list.
        disconnect(&prefs, &Preferences::changed, this, nullptr);

        // The login name is the fallback when the game folder offers no configuration; "UserName"
        // from the user folder would mean the wrong file was read.
        QCOMPARE(prefs.stringForKey("name"), std::optional(UserAccount::loginName()));
        QVERIFY(prefs.boolForKey("userdir"));
        QVERIFY(!scanBeforeSwitch);
        QVERIFY(!observingAtSwitch);
        // The order is the point. "version" is announced although the stored value was already the
        // same.
        QCOMPARE(changesWhileStarting, QStringList({"version", "name", "userdir"}));
        QCOMPARE(s.launcher->serverProcess(), -1);

        // The spy is connected before the event loop turns again. The single finish counted below
        // shows that switching "userdir" did not start a scan of its own beside the one from
        // start-up.
        QSignalSpy scanEnds(s.scanner(), &MapScanner::finished);
        QVERIFY(s.waitForScan());
        // A map's path has no extension: own.vmz is listed as packages/own.
        QCOMPARE(mapPaths(outlets(s.launcher).maps()),
                 QStringList({home.userFolder() + "/packages/own"}));
        QCOMPARE(scanEnds.size(), 1);
        // The user's own settings were not touched: the version had not changed.
        QVERIFY(QFile::exists(home.userFolder() + "/config.cfg"));

        // Nothing may be shown before launching has ended, even though the decision has been taken
        // by now.
        QVERIFY(s.alerts->shown.isEmpty());
        s.launcher->applicationDidFinishLaunching();
        QCOMPARE(s.alerts->shown.size(), 1);
        const FakeAlerts::Alert &alert = s.alerts->shown.first();
        QCOMPARE(alert.title, expand(Bundle::main().localizedString("InitAlertTitle")));
        QCOMPARE(alert.message, expand(Bundle::main().localizedString("InitAlertMesg")));
        // The expected texts above went through expand() too, so a placeholder it failed to fill
        // would be equal on both sides. This line looks for the real name and for a leftover ":s".
        QVERIFY(alert.title.contains("vantamere") && !alert.title.contains(":s"));
        // The one way on without a game: choosing its folder (tst_gamefolder follows it).
        QCOMPARE(alert.defaultButton, expand(Bundle::main().localizedString("ChooseGameFolder")));
        QCOMPARE(alert.alternateButton, Bundle::main().localizedString("Cancel"));
    }

    // First start on an installed game: the user's old game settings are moved aside, the
    // version stored, the name taken from the game's configuration, and the window painted in
    // its light grey. Every later change of "userdir" scans again.
    void firstStartOnInstalledGame() {
        TestHome home;
        home.installGame();
        QVERIFY(writeFile(home.gameFolder() + "/config.cfg", "name \"Nimbus\"\n"));
        QVERIFY(writeFile(home.gameFolder() + "/packages/base.vmz", ""));
        // With no version stored, the old one is called "unknown", and config.cfg ends up as
        // config.cfg.from-unknown.
        QVERIFY(writeFile(home.userFolder() + "/config.cfg", "name \"Old\"\n"));
        QVERIFY(writeFile(home.userFolder() + "/packages/own.vmz", ""));
        Preferences &prefs = Preferences::standard();

        Started s;
        // Has to come before start(). It also makes the test fail if the message is never printed.
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        s.start();
        QCOMPARE(prefs.stringForKey("version"), std::optional(bundleVersion()));
        QVERIFY(!QFile::exists(home.userFolder() + "/config.cfg"));
        QVERIFY(QFile::exists(home.userFolder() + "/config.cfg.from-unknown"));
        // The name comes from the game's configuration, not from "Old" in the file that was moved
        // aside.
        QCOMPARE(prefs.stringForKey("name"), std::optional<QString>("Nimbus"));
        QVERIFY(!prefs.boolForKey("userdir"));
        QCOMPARE(outlets(s.launcher).window()->palette().color(QPalette::Window),
                 QColor::fromRgbF(0.9f, 0.9f, 0.9f));
        // The test sets no role table, so this entry shows that start-up loads one. Tests that
        // stop at create() have to supply their own.
        QCOMPARE(s.launcher->fileRoleTable().value("vdm"), QString("Viewer"));

        QVERIFY(s.waitForScan());
        const QString gameMap = home.gameFolder() + "/packages/base";
        QCOMPARE(mapPaths(outlets(s.launcher).maps()), QStringList({gameMap}));

        // The wait that follows relies on the launcher having started the scan before setBool()
        // returns. Otherwise it would find the scanner idle and the old list would be compared.
        prefs.setBool("userdir", true);
        QVERIFY(s.waitForScan());
        QCOMPARE(mapPaths(outlets(s.launcher).maps()),
                 QStringList({gameMap, home.userFolder() + "/packages/own"}));
        prefs.setBool("userdir", false);
        QVERIFY(s.waitForScan());
        QCOMPARE(mapPaths(outlets(s.launcher).maps()), QStringList({gameMap}));

        // With a game in place, the end of launching brings no alert.
        s.launcher->applicationDidFinishLaunching();
        QVERIFY(s.alerts->shown.isEmpty());
    }

    void storedNameStays() {
        TestHome home;
        home.installGame();
        QVERIFY(writeFile(home.gameFolder() + "/config.cfg", "name \"Nimbus\"\n"));
        // A stored name wins over "Nimbus" in the game's configuration, which is used when no name
        // is stored.
        Preferences::standard().setString("name", "Kept");
        Preferences::standard().setString("version", bundleVersion());
        Started s;
        s.start();
        QCOMPARE(Preferences::standard().stringForKey("name"), std::optional<QString>("Kept"));
    }

    // A name written by hand with a comma is the name; start-up neither replaces it nor rewrites
    // the file.
    void handEditedPreferencesSurviveStartUp() {
        TestHome home;
        home.installGame();
        // An unquoted comma is what makes this file delicate: QSettings would read `Smith, John`
        // as a list of two strings. The current version is included so that start-up finds nothing
        // to upgrade.
        const QByteArray contents =
            "[General]\nname=Smith, John\nadvancedOptions=-a1,2 -b\n"
            "version=" +
            bundleVersion().toUtf8() + "\n";
        QVERIFY(writeFile(home.preferencesFile(), contents));
        Started s;
        s.start();
        QCOMPARE(Preferences::standard().stringForKey("name"),
                 std::optional<QString>("Smith, John"));
        QFile file(home.preferencesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so added quotes or reordered keys count as a rewrite too.
        QCOMPARE(file.readAll(), contents);
    }

    // Settings that cannot reach the disk are said in the window, once while writes keep failing,
    // and again when they fail after one landed.
    void settingsThatCannotBeSavedAreShownOnce() {
        TestHome home;
        home.installGame();
        const QString config = home.path() + QStringLiteral("/config");
        // A plain file in place of the folder makes writes fail for root as well, which taking
        // away permissions would not.
        QVERIFY(QDir(config).removeRecursively());
        QVERIFY(writeFile(config, "a file where the folder goes"));
        Started s;
        s.start();
        Preferences &prefs = Preferences::standard();
        // Two changes fail one after the other, and one alert is expected for both.
        prefs.setString("name", "Changed");
        prefs.setInteger("fsaa", 2);
        QVERIFY(prefs.lastWriteFailed());
        // Gives the event loop time to show the alert, and to show a second one if there wrongly
        // were one.
        QTest::qWait(50);
        QCOMPARE(s.alerts->shown.size(), 1);
        QCOMPARE(s.alerts->shown.first().title, QString("Settings not saved"));
        QVERIFY(s.alerts->shown.first().message.contains(home.preferencesFile()));
        QVERIFY(s.alerts->shown.first().message.contains("Not a directory"));
        // A failed write does not undo the change: the value stays readable in memory.
        QCOMPARE(prefs.stringForKey("name").value_or(""), QString("Changed"));

        // The folder is back, so the next write can land. It changes "fsaa" alone, yet must also
        // carry the name that was refused before.
        QVERIFY(QFile::remove(config) && QDir().mkpath(config));
        prefs.setInteger("fsaa", 4);
        QVERIFY(!prefs.lastWriteFailed());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(home.preferencesFile()).isFile(); }));
        // Kept while the disk refused them, written with the change that landed.
        QCOMPARE(Preferences(home.preferencesFile()).stringForKey("name").value_or(""),
                 QString("Changed"));
        // Breaks the folder a second time. Because a write landed in between, this failure counts
        // as new and gets its own alert.
        QVERIFY(QDir(config).removeRecursively() && writeFile(config, "again"));
        prefs.setInteger("fsaa", 8);
        QVERIFY(prefs.lastWriteFailed());
        QVERIFY(QTest::qWaitFor([&] { return s.alerts->shown.size() == 2; }));
    }

    // A FIFO at the preferences path: start-up goes on with defaults instead of waiting for a
    // writer, and the first write puts a file there.
    void fifoAtThePreferencesPathStartsWithDefaults() {
        TestHome home;
        home.installGame();
        QVERIFY(QDir().mkpath(QFileInfo(home.preferencesFile()).path()));
        // Opening a FIFO for reading normally blocks until someone opens it for writing, which
        // would freeze start-up.
        QCOMPARE(::mkfifo(QFile::encodeName(home.preferencesFile()).constData(), 0600), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file"));
        // The first read runs in a thread of its own, so that a hang can be noticed after ten
        // seconds instead of stopping the whole test run.
        QThread *reader = QThread::create([] { (void)Preferences::standard(); });
        reader->start();
        const bool read = reader->wait(QDeadlineTimer(10000));
        if (!read) {
            QFile writer(home.preferencesFile());  // let the blocked reader go, then fail
            writer.open(QIODevice::WriteOnly);
            reader->wait();
        }
        // The thread has ended on both paths by now; deleting a running QThread aborts the
        // program. The check comes after this because a failing QVERIFY2 returns at once and would
        // skip the cleanup.
        delete reader;
        QVERIFY2(read, "reading the preferences hung");

        Started s;
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        s.start();
        QCOMPARE(Preferences::standard().stringForKey("version"), std::optional(bundleVersion()));
        QVERIFY(!Preferences::standard().stringForKey("name").value_or("").isEmpty());
        // Writes may still be under way when the setters return, so the file is looked at after
        // they are done.
        Preferences::standard().waitForWrites();
        QVERIFY(QFileInfo(home.preferencesFile()).isFile());
    }

    // Root writes anywhere, so the writability check runs as an unprivileged user, in a child
    // process of this test on folders that user owns, or, for the game folder, does not.
    void gameFolderWritabilityAsUser_data() {
        QTest::addColumn<bool>("gameFolderIsTheUsers");
        QTest::addColumn<QByteArray>("report");
        // The game is there but its folder cannot be written, so the launcher turns to the user
        // folder without an alert. Compare the missing game, which switches and does alert.
        QTest::newRow("read-only game folder") << false << QByteArray("userdir=1 alerts=0\n");
        QTest::newRow("writable game folder") << true << QByteArray("userdir=0 alerts=0\n");
    }
    void gameFolderWritabilityAsUser() {
        QFETCH(bool, gameFolderIsTheUsers);
        QFETCH(QByteArray, report);
        // Without root the test fails rather than being skipped.
        QVERIFY2(::getuid() == 0, "needs root, to hand the folders to an unprivileged user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        const QString bundle = root + "/apps/Launcher.app";
        const QString game = root + "/apps/vantamere";
        QVERIFY(copyTree(LAUNCHER_BUNDLE, bundle));
        QVERIFY(copyTree(STANDIN_GAME_APP, game + "/vantamere.app"));
        QVERIFY(QDir().mkpath(root + "/home/config"));
        QVERIFY(QDir().mkpath(root + "/home/data"));

        QProcess chown;
        // The copies were made by root and stay root's unless listed here. The home folder is
        // handed over in both rows, the game folder in one, and that is the whole difference
        // between them.
        QStringList owned{root + "/home"};
        if (gameFolderIsTheUsers)
            owned.append(game);
        chown.start("chown", QStringList{"-R", "nobody:nogroup"} + owned);
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        // QTemporaryDir makes its folder accessible to its owner alone. Without these two
        // permissions the other user could not reach even the folders it owns below it.
        QFile::setPermissions(root, QFile::permissions(root) | QFile::ExeOther | QFile::ReadOther);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home, configuration and data all point into the folder handed over, so the child neither
        // reads nor writes the settings of the user running the tests.
        env.insert("HOME", root + "/home");
        env.insert("XDG_CONFIG_HOME", root + "/home/config");
        env.insert("XDG_DATA_HOME", root + "/home/data");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The inherited runtime folder belongs to the user running the tests, not to the child's
        // user.
        env.remove("XDG_RUNTIME_DIR");
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(root);
        startAsNobody(child, {"--report-startup", bundle});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        // Whatever the child printed before its report is cut off. If there is no report,
        // lastIndexOf() gives -1, mid() returns the whole output, and the failed comparison shows
        // it.
        QCOMPARE(out.mid(out.lastIndexOf("userdir=")), report);
    }

    void openUserdir_data() {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<bool>("userFolderExists");
        QTest::newRow("missing user folder is made") << true << false;
        QTest::newRow("existing user folder is shown") << true << true;
        QTest::newRow("no data folder: nothing") << false << false;
    }
    void openUserdir() {
        QFETCH(bool, dataFolderExists);
        QFETCH(bool, userFolderExists);
        TestHome home;
        home.installGame();
        // The parent of the user folder. openUserdir() may make the user folder inside it, but not
        // this level.
        const QString data = QFileInfo(home.userFolder()).path();
        if (!dataFolderExists)
            QVERIFY(QDir(data).removeRecursively());
        if (userFolderExists)
            QVERIFY(writeFile(home.userFolder() + "/keep.txt", "kept"));
        Started s;
        s.create();

        s.launcher->openUserdir(nullptr);
        // With the parent gone nothing is made and nothing is opened.
        if (!dataFolderExists) {
            QVERIFY(s.workspace->opened.isEmpty());
            QVERIFY(!QFileInfo::exists(data));
            return;
        }
        QCOMPARE(s.workspace->opened, QStringList({home.userFolder()}));
        QVERIFY(QFileInfo(home.userFolder()).isDir());
        // Checks both ways: an existing folder keeps its contents, and a new one does not hold the
        // file.
        QCOMPARE(QFile::exists(home.userFolder() + "/keep.txt"), userFolderExists);
    }

    void openUserdirNeverMakesThroughAFile() {
        TestHome home;
        QVERIFY(writeFile(home.userFolder(), "a file where the folder would be"));
        Started s;
        s.create();
        // The file is left as it is, and its path is still passed on to be shown.
        s.launcher->openUserdir(nullptr);
        QVERIFY(QFileInfo(home.userFolder()).isFile());
        QCOMPARE(s.workspace->opened, QStringList({home.userFolder()}));
    }

    // The alert for a file outside the folders the game reads, and what each answer shows.
    void misplacedFile_data() {
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");  // "game", "user" or ""
        QTest::newRow("Ok shows the game folder") << false << int(Alerts::defaultReturn) << "game";
        QTest::newRow("Ok in user folder mode makes and shows the user folder")
            << true << int(Alerts::defaultReturn) << "user";
        QTest::newRow("Cancel shows nothing") << false << int(Alerts::alternateReturn) << "";
        // Cancel is matched exactly and the rest is treated as Ok, so 7 opens the game folder.
        QTest::newRow("any other code counts as Ok") << false << 7 << "game";
    }
    void misplacedFile() {
        QFETCH(bool, userMode);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        TestHome home;
        home.installGame();
        Preferences::standard().setBool("userdir", userMode);
        const QString elsewhere = home.path() + "/Downloads/arena.vmz";
        QVERIFY(writeFile(elsewhere, ""));
        Started s;
        s.create();
        // Both extensions need a role here. A file without one is refused silently and would never
        // get as far as the alert.
        s.launcher->setFileRoleTable({{"vmz", "Editor"}, {"vdm", "Viewer"}});

        QVERIFY(!s.launcher->applicationOpenFile(elsewhere));
        QCOMPARE(s.alerts->shown.size(), 1);
        // A copy, not a reference: another alert is added to the list further down, which may move
        // its elements.
        const FakeAlerts::Alert alert = s.alerts->shown.first();
        const QString text = expand(Bundle::main().localizedString("FileAlertMesg"));
        QCOMPARE(alert.title, text);
        QCOMPARE(alert.message, text);
        QCOMPARE(alert.defaultButton, Bundle::main().localizedString("Ok"));
        QCOMPARE(alert.alternateButton, Bundle::main().localizedString("Cancel"));

        // A second misplaced file while the sheet is up gets no sheet of its own.
        QVERIFY(!s.launcher->applicationOpenFile(home.path() + "/Downloads/other.vdm"));
        QCOMPARE(s.alerts->shown.size(), 1);

        // The fake just keeps the callback, so the test gives the answer itself, at a moment when
        // the second file has already been turned away.
        alert.didEnd(answer);
        const QString expected = shown == "game"   ? home.gameFolder()
                                 : shown == "user" ? home.userFolder()
                                                   : QString();
        QCOMPARE(s.workspace->opened, expected.isEmpty() ? QStringList() : QStringList{expected});
        // In user folder mode the folder is made before it is shown.
        if (shown == "user")
            QVERIFY(QFileInfo(home.userFolder()).isDir());
        // Whatever the answer, the alert about a file does not end the launcher.
        QCOMPARE(s.terminations, 0);

        // Once answered, the next misplaced file asks again.
        QVERIFY(!s.launcher->applicationOpenFile(elsewhere));
        QCOMPARE(s.alerts->shown.size(), 2);
    }

    // The sheet on screen goes away as the launcher quits (a quit closes every window first):
    // that is no "Ok", nothing is opened.
    void unansweredFileAlertOpensNothing() {
        TestHome home;
        home.installGame();
        const QString elsewhere = home.path() + "/Downloads/arena.vmz";
        QVERIFY(writeFile(elsewhere, ""));
        auto workspace = std::make_shared<FakeWorkspace>();
        LauncherServices services;
        // No alerts service is set, so the launcher puts up its real sheet, which is what has to
        // be closed here.
        services.workspace = workspace;
        services.terminate = [] {};
        auto launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        launcher->setFileRoleTable({{"vmz", "Editor"}});
        // The sheet belongs to this window, so the window has to be on screen first.
        outlets(launcher).window()->show();
        QVERIFY(!launcher->applicationOpenFile(elsewhere));
        // The quit must find the sheet already up; sent earlier it would test a launcher without
        // an open question.
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        // Destroyed before the check, so a callback that fires while the sheet is torn down would
        // also be caught.
        launcher.reset();
        QCOMPARE(workspace->opened, QStringList());
    }

    // Files that are refused without a word, whatever their place.
    void refusedSilently_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("extension without a role") << "packages/readme.txt";
        QTest::newRow("extension case differs") << "packages/arena.VMZ";
        // The path goes between double quotes in the game's demo command, so a quote inside it
        // would end the path early.
        QTest::newRow("demo path with a double quote") << "demos/say \"hi\".vdm";
    }
    void refusedSilently() {
        QFETCH(QString, relative);
        TestHome home;
        home.installGame();
        Started s;
        s.create();
        // "vmz" has a role here, so for arena.VMZ the case of the extension is the sole reason for
        // the refusal.
        s.launcher->setFileRoleTable({{"vmz", "Editor"}, {"vdm", "Viewer"}});
        QVERIFY(!s.launcher->applicationOpenFile(home.gameFolder() + "/" + relative));
        QVERIFY(s.alerts->shown.isEmpty());
        QVERIFY(!QFile::exists(LaunchRecord::fileIn(home.gameFolder())));
    }

    // Accepted documents start the game with the play request of their kind.
    void openedDocumentPlays_data() {
        // In the expected argument %1 stands for the game folder and %2 for the player's name. The
        // extension is gone in both rows: arena.vmz is asked for as arena, final.vdm as final.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("argument");  // the game argument the request becomes
        QTest::newRow("map in the package folder") << "packages/base/arena.vmz"
                                                   << "-l%1/packages/base/arena";
        QTest::newRow("demo anywhere in the game folder")
            << "demos/final.vdm"
            << "-xname \"%2\";demo \"%1/demos/final\"";
    }
    void openedDocumentPlays() {
        QFETCH(QString, relative);
        QFETCH(QString, argument);
        TestHome home;
        home.installGame();
        // A fixed name makes the demo argument predictable: it begins with -xname "P";
        Preferences::standard().setString("name", "P");
        Started s;
        s.create();
        s.launcher->setFileRoleTable({{"vmz", "Editor"}, {"vdm", "Viewer"}});
        QVERIFY(s.launcher->applicationOpenFile(home.gameFolder() + "/" + relative));
        // The game runs as a separate process, so its record appears some time after
        // applicationOpenFile() has returned.
        const auto record = LaunchRecord::waitFor(home.gameFolder());
        QVERIFY(record);
        // contains() compares whole arguments. The demo request, with its blanks, quotes and
        // semicolon, therefore has to arrive as a single one.
        QVERIFY2(record->arguments.contains(
                     argument.replace("%1", home.gameFolder()).replace("%2", "P")),
                 qPrintable(record->arguments.join(' ')));
        QVERIFY(s.alerts->shown.isEmpty());
    }

    // An address is opened if its scheme is http or https and it names a host. The other rows each
    // break one of these conditions and must open nothing.
    void showForum_data() {
        QTest::addColumn<QString>("forum");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://forum.example.org/t/1"
                               << "https://forum.example.org/t/1";
        QTest::newRow("http") << "http://forum.example.org/"
                              << "http://forum.example.org/";
        QTest::newRow("not an address") << "the forum"
                                        << "";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        // The scheme is right, but there is no host to go to.
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("missing entry") << ""
                                       << "";
    }
    void showForum() {
        QFETCH(QString, forum);
        QFETCH(QString, opened);
        TestHome home;
        const QString strings =
            home.bundlePath() + "/Contents/Resources/en.lproj/Localizable.strings";
        QFile::remove(strings);
        // The row without an address writes an empty strings file, so the key is missing
        // altogether instead of being present with an empty value.
        QVERIFY(writeFile(strings, forum.isEmpty()
                                       ? QByteArray()
                                       : "\"forumURL\" = \"" + forum.toUtf8() + "\";\n"));
        Bundle::setMainBundlePath(home.bundlePath());
        Started s;
        s.create();
        s.launcher->showForum(nullptr);
        QCOMPARE(s.workspace->opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    }
};

// A main function of its own, because the child mode has to be recognised before Qt Test reads the
// arguments; it would reject --report-startup as an unknown option.
int main(int argc, char *argv[]) {
    // Made before the branch, since the child mode builds a launcher with its window too.
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--report-startup") == 0)
        return reportStartup(QString::fromLocal8Bit(argv[2]));
    StartupTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
