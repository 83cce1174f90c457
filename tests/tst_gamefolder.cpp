// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "Launcher.h"
#include "core/catalogue/MapScanner.h"
#include "core/catalogue/map_record.h"
#include "core/settings/Extras.h"
#include "gamefolder/GameFolderPlaces.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "play/CommandDisplays.h"
#include "support/FakeAlerts.h"
#include "support/FakeWorkspace.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

using GameFolderSearch::Source;
// Qt Test keeps each table column in a QVariant, so this lets searchOrder_data store a Source and
// QFETCH read it back.
Q_DECLARE_METATYPE(GameFolderSearch::Source)

namespace {

// Expected wording is looked up by key in the bundle's own strings and passed through expand, so a
// reworded string does not break a test; a missing key still would.
QString text(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

// The && stops at a failed copy, so false means no complete game. A packages folder that already
// stands is no failure, since mkpath accepts an existing one; searchOrder relies on this for the
// folder beside the bundle.
bool installGameIn(const QString &folder) {
    return copyTree(QStringLiteral(STANDIN_GAME_APP), folder + QStringLiteral("/vantamere.app")) &&
           QDir().mkpath(folder + QStringLiteral("/packages"));
}

// The option and the variable are the process's; each test leaves them as it found them.
struct GameFolderInputs {
    // Member initialisers run before the constructor's body, so the old value is read before
    // qunsetenv clears it.
    QByteArray savedVariable = qgetenv("VANTAMERE_GAME_DIR");
    GameFolderInputs() { qunsetenv("VANTAMERE_GAME_DIR"); }
    ~GameFolderInputs() {
        // The option is set through a static call and would otherwise outlive the test that set
        // it.
        GameFolderPlaces::setOption(QString());
        // A null value means the variable was not set at all, an empty one that it was set to
        // nothing. Only the first is unset again; the second is put back as empty.
        savedVariable.isNull() ? qunsetenv("VANTAMERE_GAME_DIR")
                               : qputenv("VANTAMERE_GAME_DIR", savedVariable);
    }
};

// One start of the launcher inside the test process, with alerts and workspace faked. Members are
// destroyed in reverse order, so the launcher goes first while the alerts and the counter it may
// still reach exist. The terminate callback holds this, so a Controller must stay where it was
// made.
struct Controller {
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    int terminations = 0;
    std::unique_ptr<Launcher> launcher;
    Controller() {
        LauncherServices services;
        services.alerts = alerts;
        services.workspace = std::make_shared<FakeWorkspace>();
        // Counts the request instead of quitting, which would end the test process with it.
        services.terminate = [this] { ++terminations; };
        launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        // The folder label can be read from here on. Finishing the launch is left to each test,
        // because that is the step that raises the alert for a missing game. Preferences, option
        // and variable must be set before a Controller is made.
        launcher->awakeFromNib();
    }
    // A missing label comes back as a text no test expects, so the comparison fails with a
    // readable value instead of a null pointer being followed.
    QString shownFolder() const {
        const auto *label = outlets(launcher).view1()->findChild<QLabel *>("gameFolderLabel");
        return label ? label->text() : QStringLiteral("no label");
    }
    // Looks the scanner up anew at each poll and gives false after ten seconds, whether it is
    // missing or still busy. A scanner that has not begun counts as finished too, so call this
    // only after the step that starts the scan.
    bool waitForScan() const {
        return QTest::qWaitFor(
            [this] {
                const auto *scanner = launcher->findChild<MapScanner *>();
                return scanner && !scanner->isScanning();
            },
            10000);
    }
    // Paths come in the order the list model arranges them, and without the .vmz ending:
    // packages/arena.vmz is listed as packages/arena.
    QStringList maps() const {
        QStringList out;
        for (const QVariant &record : outlets(launcher).maps()->arrangedObjects())
            out.append(record.value<Map>().path());
        return out;
    }
    // Polls until a visible dialog turns up and returns null when the wait runs out, so callers
    // check the pointer before using it.
    QFileDialog *dialog() const {
        QFileDialog *found = nullptr;
        // The one on show: an answered one is deleted only later.
        (void)QTest::qWaitFor([&] {
            for (QFileDialog *d :
                 launcher->mainWindow()->findChildren<QFileDialog *>("gameFolderDialog"))
                if (d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    }
};

// The folder dialog answered with `folder`, as a player picking it and pressing Choose.
void choose(QFileDialog *dialog, const QString &folder) {
    dialog->setDirectory(folder);
    dialog->selectFile(folder);
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
}

}  // namespace

class GameFolderTest : public QObject {
    Q_OBJECT
  private slots:
    // The places, in their order: the first that holds the game is the game folder, and the
    // command, its working folder and where a map may lie follow it.
    void searchOrder_data() {
        QTest::addColumn<QStringList>("holding");  // the places that hold the game
        QTest::addColumn<Source>("used");
        // Listed in the order of the search, so mid(n) takes the game away from the first n
        // places. all.mid(2), for example, leaves variable, chosen and user, and the variable must
        // win.
        const QStringList all{"beside", "option", "variable", "chosen", "user"};
        QTest::newRow("beside the bundle before all") << all << Source::BesideBundle;
        QTest::newRow("the option next") << all.mid(1) << Source::Option;
        QTest::newRow("the variable next") << all.mid(2) << Source::Environment;
        QTest::newRow("the chosen folder next") << all.mid(3) << Source::Chosen;
        QTest::newRow("the user's data folder last") << all.mid(4) << Source::UserData;
        QTest::newRow("an empty folder beside the bundle does not count")
            << QStringList{"variable"} << Source::Environment;
    }
    void searchOrder() {
        QFETCH(QStringList, holding);
        QFETCH(Source, used);
        TestHome home;
        GameFolderInputs inputs;
        // In each row the folder beside the bundle has packages, but the game application only
        // when "beside" is held. Packages alone must not make it the game folder.
        QDir().mkpath(home.gameFolder() + "/packages");
        // The spaces and the non-ASCII letter are there on purpose: they test the quoting of the
        // shown command and the encoding of the variable.
        const QHash<QString, QString> places{{"beside", home.gameFolder()},
                                             {"option", home.path() + "/option game"},
                                             {"variable", home.path() + "/Spiel ä"},
                                             {"chosen", home.path() + "/chosen"},
                                             {"user", home.userFolder() + "/game"}};
        for (const QString &place : holding)
            QVERIFY(installGameIn(places[place]));
        // Option, variable and preference are set in each row, even to folders that were never
        // made. A place is therefore passed over because it holds no game, not because nobody
        // named it.
        GameFolderPlaces::setOption(places["option"]);
        // The environment holds bytes, so the name is encoded as the file system encodes it;
        // otherwise the "ä" might not lead back to the same folder.
        qputenv("VANTAMERE_GAME_DIR", QFile::encodeName(places["variable"]));
        Preferences::standard().setString("gameFolder", places["chosen"]);

        const auto found = GameFolderPlaces::found();
        QVERIFY(found);
        QCOMPARE(found->source, used);
        // The expected folder is the first one held, which works only while each row lists its
        // places in search order.
        const QString folder = places[holding.first()];
        // Asked before a Launcher exists, so the answer rests on the search alone.
        QCOMPARE(Launcher::cwd(), folder);

        Controller c;
        QCOMPARE(c.shownFolder(), text("GameFolderShown").arg(folder));
        const GameStart start = c.launcher->gameStart({});
        QCOMPARE(start.workingDirectory, folder);
        QCOMPARE(start.program, std::optional(folder + "/vantamere.app/Contents/MacOS/vantamere"));
        const QString shown = outlets(c.launcher).owner<CommandDisplays>()->clientCommand();
        // A folder with a space, such as the option's "option game", must stand in single quotes
        // so the command can be pasted into a shell; one without is shown bare.
        QVERIFY(shown.contains(folder.contains(' ') ? "'" + folder + "'" : folder));
        c.launcher->applicationDidFinishLaunching();
        // Also sets the baseline for the count below: the refused map must then be alert number
        // one.
        QVERIFY(c.alerts->shown.isEmpty());

        // A map is played from the packages of the folder in use, not from beside the bundle
        // (when that is another).
        QVERIFY(writeFile(folder + "/packages/arena.vmz", ""));
        // When the game beside the bundle is the one in use, both folders are the same and
        // other.vmz would rightly be playable.
        if (folder != home.gameFolder()) {
            QVERIFY(writeFile(home.gameFolder() + "/packages/other.vmz", ""));
            QVERIFY(!c.launcher->applicationOpenFile(home.gameFolder() + "/packages/other.vmz"));
            QCOMPARE(c.alerts->shown.size(), 1);
        }
        QVERIFY(c.launcher->applicationOpenFile(folder + "/packages/arena.vmz"));
        const auto record = LaunchRecord::waitFor(folder);
        QVERIFY(record);
        // The record holds what the started process saw itself, while gameStart above only tells
        // what the launcher intended.
        QCOMPARE(record->workingDirectory, folder);
        // The map goes to the game as -l followed directly by its absolute path, without .vmz.
        QVERIFY(record->arguments.contains("-l" + folder + "/packages/arena"));
    }

    // No game anywhere: the alert offers the folder dialog; a folder without the game is
    // refused with the reason and the dialog offered again; the game's folder is taken, shown,
    // scanned and kept. Once it is gone, the next start asks again.
    void chooseGameFolder() {
        TestHome home;
        GameFolderInputs inputs;
        const QString empty = home.path() + "/Leerer Ordner";
        const QString game = home.path() + "/Spiele/vantamere";
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(installGameIn(game));
        QVERIFY(writeFile(game + "/packages/arena.vmz", ""));
        {
            // Each block is one start of the launcher. All three share the same home, so only what
            // was written to disk passes from one to the next.
            Controller c;
            c.launcher->mainWindow()->show();
            QCOMPARE(c.shownFolder(), text("NoGameFolderShown"));
            // Without a game the working folder falls back to the one beside the bundle.
            QCOMPARE(Launcher::cwd(), home.gameFolder());
            c.launcher->applicationDidFinishLaunching();
            QCOMPARE(c.alerts->shown.size(), 1);
            // Taken as a copy, because answering it leads to a further alert being added to the
            // list it came from.
            const FakeAlerts::Alert missing = c.alerts->shown.first();
            QCOMPARE(missing.title, text("InitAlertTitle"));
            QCOMPARE(missing.message, text("InitAlertMesg"));
            QCOMPARE(missing.defaultButton, QString("Choose Game Folder…"));
            QCOMPARE(missing.alternateButton, Bundle::main().localizedString("Cancel"));

            // Cancel: no dialog.
            missing.didEnd(0);
            // That nothing opens can only be seen after the event loop has had time to open it.
            QTest::qWait(50);
            QVERIFY(c.launcher->mainWindow()
                        ->findChildren<QFileDialog *>("gameFolderDialog")
                        .isEmpty());

            // The same alert is answered a second time, now with its default button: 1 opens the
            // dialog, 0 was Cancel.
            missing.didEnd(1);
            QFileDialog *dialog = c.dialog();
            QVERIFY(dialog);
            QVERIFY(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
            choose(dialog, empty);
            // The refusal is the second alert, after the one for the missing game.
            QTRY_COMPARE(c.alerts->shown.size(), 2);
            const FakeAlerts::Alert refused = c.alerts->shown.last();
            QCOMPARE(refused.title, text("GameFolderRefusedTitle"));
            QCOMPARE(refused.message, empty + ": " + text("GameFolderNoGame"));
            // A refused folder must leave no trace: neither the preference nor the label may
            // change.
            QVERIFY(!Preferences::standard().stringForKey("gameFolder"));
            QCOMPARE(c.shownFolder(), text("NoGameFolderShown"));

            refused.didEnd(1);
            dialog = c.dialog();
            QVERIFY(dialog);
            choose(dialog, game);
            // Waits for the preference, since the choice may be handled after accept returns. The
            // count of alerts staying at two then shows that this folder was not refused.
            QTRY_COMPARE(Preferences::standard().stringForKey("gameFolder"), std::optional(game));
            QCOMPARE(c.alerts->shown.size(), 2);
            QCOMPARE(Launcher::cwd(), game);
            QCOMPARE(c.shownFolder(), text("GameFolderShown").arg(game));
            // The accessible name has to change together with the text, or a screen reader would
            // go on naming the old state.
            QCOMPARE(outlets(c.launcher)
                         .view1()
                         ->findChild<QLabel *>("gameFolderLabel")
                         ->accessibleName(),
                     c.shownFolder());
            QVERIFY(c.waitForScan());
            QCOMPARE(c.maps(), QStringList{game + "/packages/arena"});
        }
        {
            // Option and variable are unset here, so only the kept preference can lead this start
            // to the game.
            Controller c;
            c.launcher->applicationDidFinishLaunching();
            QVERIFY(c.alerts->shown.isEmpty());
        }
        // Removes the game but not the preference, which now names a folder that no longer exists.
        QVERIFY(QDir(home.path() + "/Spiele").removeRecursively());
        {
            Controller c;
            QCOMPARE(c.shownFolder(), text("NoGameFolderShown"));
            c.launcher->applicationDidFinishLaunching();
            QCOMPARE(c.alerts->shown.size(), 1);
            QCOMPARE(c.alerts->shown.first().defaultButton, QString("Choose Game Folder…"));
        }
    }

    // The option and the variable from the terminal: each that names no game folder gets one
    // line and is passed over; a relative option is taken from the working folder, a relative
    // variable is refused; the option without its folder is a usage error.
    void launcherArguments_data() {
        QTest::addColumn<QStringList>("arguments");  // "~": the test's folder
        QTest::addColumn<QString>("variable");
        // 0 when the game is played, 2 for a usage error. A folder that is passed over does not
        // stop the launcher; its 1 comes from the hand-over that fails afterwards.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");  // the line of ours on standard error, "": none
        QTest::addColumn<bool>("plays");     // from the game in ~/game
        const QString map = "~/game/packages/arena.vmz";
        QTest::newRow("missing folder")
            << QStringList{"--game-folder", "~/nothing"} << "" << 1
            << "launcher: --game-folder '~/nothing': no such folder; not used" << false;
        // Also covers the spelling with an equals sign, where option and folder are one argument.
        QTest::newRow("a file") << QStringList{"--game-folder=~/file"} << "" << 1
                                << "launcher: --game-folder '~/file': not a folder; not used"
                                << false;
        QTest::newRow("no game") << QStringList{"--game-folder", "~/empty"} << "" << 1
                                 << "launcher: --game-folder '~/empty': there is no game "
                                    "application vantamere.app with its executable in it; not used"
                                 << false;
        QTest::newRow("a game that may not run")
            << QStringList{"--game-folder", "~/stopped"} << "" << 1
            << "launcher: --game-folder '~/stopped': the game's executable in vantamere.app may "
               "not be run; not used"
            << false;
        // The folder game does exist in the working folder, so the variable is refused for being
        // relative and not for naming nothing. The same word given as the option is accepted
        // below.
        QTest::newRow("relative variable")
            << QStringList{} << "game" << 1
            << "launcher: VANTAMERE_GAME_DIR 'game': not an absolute path; not used" << false;
        // A usage error ends the launcher before any hand-over, hence 2 although the socket is
        // listening in this row too.
        QTest::newRow("no folder after the option")
            << QStringList{"--game-folder"} << "" << 2
            << "launcher: option '--game-folder' needs a value" << false;
        QTest::newRow("relative option, from the working folder")
            << QStringList{"--game-folder", "game", map} << "" << 0 << "" << true;
        QTest::newRow("the variable") << QStringList{map} << "~/game" << 0 << "" << true;
    }
    void launcherArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        const QString bundle = root + "/apps/Launcher.app";
        // Running a copy puts the place beside the bundle under the test's own folder, where no
        // game lies.
        QVERIFY(copyTree(LAUNCHER_BUNDLE, bundle));
        QVERIFY(installGameIn(root + "/game"));
        QVERIFY(writeFile(root + "/game/packages/arena.vmz", ""));
        QVERIFY(writeFile(root + "/file", ""));
        QVERIFY(QDir().mkpath(root + "/empty"));
        QVERIFY(installGameIn(root + "/stopped"));
        // Takes only the right to execute away. The file is still there, which must give another
        // message than a folder without a game.
        QVERIFY(QFile::setPermissions(root + "/stopped/vantamere.app/Contents/MacOS/vantamere",
                                      QFile::ReadOwner | QFile::WriteOwner));
        const QString runtime = root + "/run";
        QVERIFY(QDir().mkpath(runtime));
        // The XDG rules ask for a runtime folder that only its owner can enter.
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No shell runs between the test and the launcher, so "~" has to be replaced here, and in
        // the expected line and the variable likewise.
        for (QString &argument : arguments)
            argument.replace("~", root);
        error.replace("~", root);
        variable.replace("~", root);

        // Stands where a running launcher's socket would, so a row that plays nothing ends: after
        // its line, with 1, since this one takes no hand-over.
        QLocalServer running;
        if (!plays)
            QVERIFY(running.listen(
                runtime + QStringLiteral("/vantamere-launcher-%1.socket").arg(::getuid())));
        // Several connections may wait behind one signal, so the loop takes them until none is
        // left. Aborting each makes the launcher's hand-over fail.
        connect(&running, &QLocalServer::newConnection, &running, [&running] {
            while (QLocalSocket *connection = running.nextPendingConnection())
                connection->abort();
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With home and XDG folders moved, neither the preferences nor the data folder of whoever
        // runs the tests can supply a game.
        env.insert("HOME", root);
        env.insert("XDG_CONFIG_HOME", root + "/config");
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_STATE_HOME", root + "/state");
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // An empty column means not set. A value inherited from the terminal would add a line of
        // its own or supply a game.
        if (variable.isEmpty())
            env.remove("VANTAMERE_GAME_DIR");
        else
            env.insert("VANTAMERE_GAME_DIR", variable);
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        // The relative option "game" is resolved against this folder, to root/game.
        launcher.setWorkingDirectory(root);
        launcher.start(bundle + "/Contents/MacOS/launcher", arguments);
        QVERIFY(launcher.waitForStarted());
        // Waits with the event loop running, because the server above lives in this process. A
        // blocking waitForFinished would keep it from taking and aborting the launcher's
        // connection.
        QVERIFY(QTest::qWaitFor([&] { return launcher.state() == QProcess::NotRunning; }, 20000));
        const QString stdErr = QString::fromLocal8Bit(launcher.readAllStandardError());
        QVERIFY2(launcher.exitCode() == exitCode, qPrintable(stdErr));
        // Only lines with the launcher's own prefix are compared, so warnings from Qt or the
        // platform do not matter. Comparing the whole list also catches a second line of ours.
        QStringList ours;
        for (const QString &line : stdErr.split('\n'))
            if (line.startsWith("launcher:"))
                ours.append(line);
        QCOMPARE(ours, error.isEmpty() ? QStringList() : QStringList{error});
        if (exitCode == 2)
            QVERIFY(stdErr.contains("Usage: launcher"));
        if (plays) {
            // The launcher has already ended here, but the game it started may not have written
            // its record yet.
            const auto record = LaunchRecord::waitFor(root + "/game", 20000);
            QVERIFY(record);
            QCOMPARE(record->workingDirectory, root + "/game");
            QVERIFY(record->arguments.contains("-l" + root + "/game/packages/arena"));
        }
    }
};

QTEST_MAIN(GameFolderTest)
#include "tst_gamefolder.moc"
