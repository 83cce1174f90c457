// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "Launcher.h"
#include "console/ConsoleView.h"
#include "core/launch/ClientEnvironment.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "support/FakeAlerts.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// Drives a real Launcher through its actions, its button and game addresses, and checks which
// processes it starts, what its console and button show and whether it asks to quit. A test builds
// a Fixture, which sets up a home, stores preferences and only then creates the launcher. Clients
// are then checked through the LaunchRecord they leave in the game folder, servers through
// serverProcess(), the console lines and the process table. Processes start and end on their own
// time, so the tests poll with a timeout for such results, while button titles and process ids are
// mostly compared right after the call.
QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The variables a client may be handed, cleared for a test and put back afterwards.
class PassedOnVariables {
  public:
    PassedOnVariables() {
        // Listed by hand because a test sets it to show that it does not reach the client, so it
        // has to be restored whatever isPassedOn says of it.
        QList<QByteArray> names{"LAUNCH_SECRET"};
        // Names are only collected here and unset in the second loop, since unsetting a variable
        // rearranges environ under the pointer that walks it.
        for (char **entry = environ; entry && *entry; ++entry) {
            const QByteArray entryText(*entry);
            const QByteArray name = entryText.left(entryText.indexOf('='));
            // HOME stays: the test's home is the one expected.
            if (ClientEnvironment::isPassedOn(name) && name != "HOME")
                names.append(name);
        }
        for (const QByteArray &name : names) {
            // The flag is kept beside the value because qgetenv returns an empty array both for an
            // unset variable and for one set to nothing.
            saved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name)});
            qunsetenv(name.constData());
        }
    }
    ~PassedOnVariables() {
        // A variable that was absent before is removed again, not left behind with an empty value.
        for (const Saved &s : saved)
            s.set ? qputenv(s.name.constData(), s.value) : qunsetenv(s.name.constData());
    }

  private:
    struct Saved {
        QByteArray name, value;
        bool set;
    };
    QList<Saved> saved;
};

// A controller on its own TestHome, its window built from the description, with fake alerts and
// a counted request to quit.
struct Fixture {
    // Declared first, so it is constructed before the other members and destroyed after them.
    TestHome home;
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    // The launcher's request to quit only raises this count. The launcher therefore lives on, and
    // a test can look at it after it has asked to quit.
    int terminations = 0;
    std::unique_ptr<Launcher> launcher;

    // Without the game, starting a client or a server has to fail, which the tests of failing
    // starts rely on.
    explicit Fixture(bool withGame = true) {
        if (withGame)
            home.installGame();
        // Stored before the launcher is built. The name comes back in the client's arguments as
        // -xname "Player".
        Preferences &prefs = Preferences::standard();
        prefs.setString(QStringLiteral("name"), QStringLiteral("Player"));
        prefs.setInteger(QStringLiteral("fullscreen"), 1);
        LauncherServices services;
        services.alerts = alerts;
        // The lambda keeps this fixture's address, so the fixture has to stay where it was
        // constructed for as long as the launcher lives.
        services.terminate = [this] { ++terminations; };
        launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        // As after start-up: the first page in the window (the description's placeholder goes).
        outlets(launcher).window()->setCentralWidget(outlets(launcher).view1());
        // The selected entry decides the size handed to the client: "1024 x 768" becomes -w1024
        // and -h768.
        outlets(launcher).resolutions()->addItem(QStringLiteral("1024 x 768"));
        outlets(launcher).resolutions()->setCurrentIndex(0);
    }
    ~Fixture() {
        // A failed QVERIFY returns from the test at once, so this is where a server still running
        // gets stopped. Without a server serverProcess() is -1, which the comparison leaves out.
        if (launcher && launcher->serverProcess() > 0)
            launcher->killServer();
        launcher.reset();  // before the TestHome goes
    }

    QStringList console() const { return outlets(launcher).console()->lines(); }
    QString title() const { return outlets(launcher).multiplayer()->text(); }
    QString executable() const {
        return home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    }
    // True once the console's last line is `line`.
    bool waitForLastLine(const QString &line, int count = 1) {
        // Counts matching lines in the whole console, wherever they stand, and runs the event loop
        // meanwhile so that output can arrive. With count 2 it waits for a second copy of the
        // line; after 15 seconds it gives up and returns false.
        return QTest::qWaitFor(
            [&] { return console().size() >= 1 && console().count(line) >= count; }, 15000);
    }
};

// Gone and collected: a zombie would still answer.
bool waitGone(pid_t pid) {
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH is the one error
    // that means it does not.
    return QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1 && errno == ESRCH; }, 15000);
}

const QString separator = QStringLiteral(" ");
// Lines that come through the server's terminal keep their carriage return; the lines on how the
// server ended, below, have none.
const QString startLine = QStringLiteral("vantamere server started\r");
const QString exitedLine = QStringLiteral("Server exited with status 0");
const QString killedLine = QStringLiteral("Server was stopped by signal 9 (SIGKILL)");

}  // namespace

class LaunchTest : public QObject {
    Q_OBJECT
  private slots:
    void playStartsTheClientAndQuits();
    void playCommitsTheNameBeingEdited();
    void clientWhileServerRunsKeepsTheLauncher();
    void clientVectorWithServerFlagStartsAServer();
    // Qt Test calls the slot ending in _data first and then runs its namesake once for each row.
    void clientThatCannotStartShowsTheAlert_data();
    void clientThatCannotStartShowsTheAlert();
    void gameAddresses_data();
    void gameAddresses();
    void serverStartedAndStoppedByTheButton();
    void serverThatExitsByItself();
    void serverThatCannotBeExecuted_data();
    void serverThatCannotBeExecuted();
    void staleEndAfterARestart();
    void quittingKillsTheServer();
};

void LaunchTest::playStartsTheClientAndQuits() {
    // Constructed before the variables are set and the fixture is made, so it is destroyed last
    // and undoes both qputenv calls.
    const PassedOnVariables clean;
    qputenv("DISPLAY", ":7");
    qputenv("LAUNCH_SECRET", "not for the game");
    Fixture f;
    f.launcher->playAction(nullptr);
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(record);
    QCOMPARE(record->argv0, f.executable());
    QCOMPARE(record->arguments,
             (QStringList{"-w1024", "-h768", "-z32", "-a0", "-f0", "-xname \"Player\""}));
    // The whole list is compared, order included, so LAUNCH_SECRET or any other extra variable
    // would fail here.
    QCOMPARE(record->environment,
             (QList<QByteArray>{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1", "DISPLAY=:7",
                                "HOME=" + QFile::encodeName(f.home.path())}));
    QCOMPARE(record->workingDirectory, f.home.gameFolder());
    QCOMPARE(f.terminations, 1);
    QVERIFY(f.alerts->shown.isEmpty());

    // On its way out, the launcher starts nothing more: neither a client nor a server.
    QVERIFY(!f.launcher->playFile(QStringLiteral("/maps/hill")));
    f.launcher->multiplayerAction(nullptr);
    QCOMPARE(f.launcher->serverProcess(), -1);
    // Still one: the refused requests must not ask to quit a second time.
    QCOMPARE(f.terminations, 1);
}

void LaunchTest::playCommitsTheNameBeingEdited() {
    Fixture f;
    outlets(f.launcher).window()->show();
    // Focus and typed keys need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(outlets(f.launcher).window()));
    auto *name = outlets(f.launcher).view1()->findChild<QLineEdit *>(QStringLiteral("name"));
    QVERIFY(name);
    name->setFocus();
    // With the old text selected, typing replaces "Player" instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Typed"));
    // Played without leaving the field (an assistive technology's press): the typed name is used.
    f.launcher->playAction(nullptr);
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(record);
    QCOMPARE(record->arguments.last(), QStringLiteral("-xname \"Typed\""));
    // The typed name must be stored as well, not just used for this one client.
    QCOMPARE(Preferences::standard().stringForKey(QStringLiteral("name")), QStringLiteral("Typed"));
}

void LaunchTest::clientWhileServerRunsKeepsTheLauncher() {
    Fixture f;
    f.launcher->multiplayerAction(nullptr);
    const pid_t server = f.launcher->serverProcess();
    QVERIFY(server > 0);
    QVERIFY(f.waitForLastLine(startLine));
    QVERIFY(f.launcher->playFile(QStringLiteral("/maps/hill")));
    QVERIFY(LaunchRecord::waitFor(f.home.gameFolder()));
    // With a server running, a started client does not make the launcher quit, unlike in
    // playStartsTheClientAndQuits.
    QCOMPARE(f.terminations, 0);
    QCOMPARE(f.launcher->serverProcess(), server);
    QCOMPARE(f.title(), localized("Stop"));
}

void LaunchTest::clientVectorWithServerFlagStartsAServer() {
    Fixture f;
    // Set after the launcher was built, so it has to read the options when it plays. The -d among
    // them turns the request into a server start: no client record appears and the launcher stays.
    Preferences::standard().setString(QStringLiteral("advancedOptions"), QStringLiteral("-k -d"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    QVERIFY(f.launcher->serverProcess() > 0);
    QCOMPARE(f.title(), localized("Stop"));
    QVERIFY(f.waitForLastLine(startLine));
    QCOMPARE(f.terminations, 0);
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));
    // One server at a time: a second such request starts nothing.
    const pid_t running = f.launcher->serverProcess();
    QVERIFY(!f.launcher->playFile(std::nullopt));
    QCOMPARE(f.launcher->serverProcess(), running);
}

void LaunchTest::clientThatCannotStartShowsTheAlert_data() {
    QTest::addColumn<bool>("withGame");
    QTest::addColumn<bool>("executable");
    // There is no file whose mode could be changed in this row, so the executable column stays
    // true.
    QTest::newRow("no game folder") << false << true;
    QTest::newRow("game not executable") << true << false;
}

void LaunchTest::clientThatCannotStartShowsTheAlert() {
    QFETCH(bool, withGame);
    QFETCH(bool, executable);
    Fixture f(withGame);
    // With no execute bit left at all, the file cannot be executed even by root.
    if (!executable)
        QVERIFY(::chmod(QFile::encodeName(f.executable()).constData(), 0644) == 0);
    QVERIFY(!f.launcher->playFile(std::nullopt));
    QCOMPARE(f.alerts->shown.size(), 1);
    QCOMPARE(f.alerts->shown.at(0).title, expand(localized("ClientAlertTitle")));
    QCOMPARE(f.alerts->shown.at(0).message, expand(localized("ClientAlertMesg")));
    // The comparisons above would also pass if both sides still held the :s placeholder, so its
    // absence is checked separately.
    QVERIFY(!f.alerts->shown.at(0).title.contains(QStringLiteral(":s")));
    QCOMPARE(f.terminations, 0);
    QCOMPARE(f.launcher->serverProcess(), pid_t(-1));
}

void LaunchTest::gameAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("lastArgument");  // empty: nothing may start
    // The port does not appear in the argument. The host follows the name within the same
    // argument, after a semicolon.
    QTest::newRow("host and port") << "vantamere://play.example.org:28785"
                                   << "-xname \"Player\";connect play.example.org";
    // A semicolon separates the parts of that argument, so this host would add a part of its own
    // after "connect a". The address is refused as a whole.
    QTest::newRow("semicolon in host") << "vantamere://a;quit"
                                       << "";
    QTest::newRow("quote in host") << "vantamere://a\"b"
                                   << "";
    QTest::newRow("non-ASCII host") << QString::fromUtf8("vantamere://b\u00fccher.example") << "";
    QTest::newRow("empty host") << "vantamere://"
                                << "";
}

void LaunchTest::gameAddresses() {
    QFETCH(QString, address);
    QFETCH(QString, lastArgument);
    Fixture f;
    f.launcher->getUrl(address);
    if (lastArgument.isEmpty()) {
        // That nothing starts cannot be waited for, so a client gets a fixed time in which its
        // record would appear.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));
        QCOMPARE(f.terminations, 0);
        return;
    }
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(record);
    QCOMPARE(record->arguments.last(), lastArgument);
}

void LaunchTest::serverStartedAndStoppedByTheButton() {
    Fixture f;
    QCOMPARE(f.title(), localized("Start"));
    outlets(f.launcher).multiplayer()->click();
    const pid_t pid = f.launcher->serverProcess();
    QVERIFY(pid > 0);
    QCOMPARE(f.title(), localized("Stop"));
    QVERIFY(f.waitForLastLine(startLine));
    // A later line shows that output keeps arriving after the first one.
    QVERIFY(f.waitForLastLine(QStringLiteral("tick 1\r")));

    outlets(f.launcher).multiplayer()->click();
    // Stopping clears the process id and the title at once, within the click. The terminal's end
    // and the exit status arrive later, through the event loop.
    QCOMPARE(f.launcher->serverProcess(), pid_t(-1));
    QCOMPARE(f.title(), localized("Start"));
    QCOMPARE(f.console().last(), separator);
    // The terminal's end brings the second separator, the server's collection how it ended.
    QVERIFY(f.waitForLastLine(killedLine));
    QCOMPARE(f.console().mid(f.console().size() - 3),
             (QStringList{separator, separator, killedLine}));
    QCOMPARE(f.title(), localized("Start"));
    QVERIFY(waitGone(pid));
    QVERIFY(LaunchRecord::read(f.home.gameFolder()) == std::nullopt);
}

void LaunchTest::serverThatExitsByItself() {
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // The two spaces in a row must not keep --report and --exit=0 from arriving as separate
    // options.
    prefs.setString(QStringLiteral("server_options"), QStringLiteral("--report  --exit=0"));
    // The space stays within one argument: the server reports -nMy game.
    prefs.setString(QStringLiteral("server_description"), QStringLiteral("My game"));
    prefs.setBool(QStringLiteral("userdir"), true);
    f.launcher->multiplayerAction(nullptr);
    const pid_t pid = f.launcher->serverProcess();
    QVERIFY(pid > 0);
    QVERIFY(f.waitForLastLine(exitedLine));
    QCOMPARE(f.launcher->serverProcess(), pid_t(-1));
    QCOMPARE(f.title(), localized("Start"));
    const QStringList lines = f.console();
    QCOMPARE(lines.first(), startLine);
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{separator, exitedLine}));
    // One separator, from the terminal's end. A stop by the button adds another of its own.
    QCOMPARE(lines.count(separator), 1);
    for (const QString &expected :
         {QStringLiteral("cwd ") + f.home.gameFolder(), QStringLiteral("argv0 ") + f.executable(),
          QStringLiteral("arg -d"), QStringLiteral("arg --report"), QStringLiteral("arg -nMy game"),
          QStringLiteral("arg -q") + f.home.userFolder()})
        QVERIFY2(lines.contains(expected + u'\r'), qPrintable(expected));
    QVERIFY(waitGone(pid));
}

void LaunchTest::serverThatCannotBeExecuted_data() {
    QTest::addColumn<bool>("withGame");
    QTest::addColumn<QString>("endLine");
    // The statuses follow the shell's convention: 127 for a command that is not found, 126 for one
    // that is found but cannot be executed.
    QTest::newRow("no game bundle") << false << "The server could not be started (status 127)";
    QTest::newRow("game not executable") << true << "The server could not be started (status 126)";
}

void LaunchTest::serverThatCannotBeExecuted() {
    QFETCH(bool, withGame);
    QFETCH(QString, endLine);
    Fixture f(withGame);
    if (withGame)
        QVERIFY(::chmod(QFile::encodeName(f.executable()).constData(), 0644) == 0);
    // Returns true although the game cannot run: the failure only shows later, when the started
    // process ends with its status.
    QVERIFY(f.launcher->launchGame({QStringLiteral("-d")}));
    QCOMPARE(f.title(), localized("Stop"));
    QVERIFY(f.waitForLastLine(endLine));
    QCOMPARE(f.console(),
             (QStringList{expand(localized("ServerAlertMesg")) + u'\r', separator, endLine}));
    QCOMPARE(f.title(), localized("Start"));
    QCOMPARE(f.launcher->serverProcess(), pid_t(-1));
    // A failed server start is told in the console, where a failed client start shows an alert.
    QVERIFY(f.alerts->shown.isEmpty());
}

void LaunchTest::staleEndAfterARestart() {
    Fixture f;
    f.launcher->multiplayerAction(nullptr);
    const pid_t first = f.launcher->serverProcess();
    QVERIFY(f.waitForLastLine(startLine));
    // Stopped and started again before the first terminal's end can arrive.
    f.launcher->multiplayerAction(nullptr);
    // The event loop does not run between these two calls, so the first server's end is still
    // pending when the second one starts.
    f.launcher->multiplayerAction(nullptr);
    const pid_t second = f.launcher->serverProcess();
    QVERIFY(second > 0 && second != first);
    QVERIFY(waitGone(first));
    QVERIFY(f.waitForLastLine(startLine, 2));
    // Leaves time for a late end of the first server to show up, which the checks below would then
    // catch.
    QTest::qWait(200);
    // This one comes from the stop itself; the first terminal's end must not add another.
    QCOMPARE(f.console().count(separator), 1);
    // The older server's end says nothing of how it ended either.
    QVERIFY(!f.console().contains(killedLine));
    QCOMPARE(f.launcher->serverProcess(), second);
    QCOMPARE(f.title(), localized("Stop"));
    QCOMPARE(::kill(second, 0), 0);

    f.launcher->multiplayerAction(nullptr);
    // Three in all: one from each of the two stops and one from the second terminal's end.
    QVERIFY(f.waitForLastLine(separator, 3));
    QVERIFY(waitGone(second));
}

void LaunchTest::quittingKillsTheServer() {
    Fixture f;
    // With a helper of the server's that ignores the terminal's hang-up, and a daemon in a
    // session of its own: they go too.
    Preferences::standard().setString(QStringLiteral("server_options"),
                                      QStringLiteral("--daemon --child"));
    f.launcher->multiplayerAction(nullptr);
    const pid_t pid = f.launcher->serverProcess();
    QVERIFY(QTest::qWaitFor(
        [&] { return !f.console().isEmpty() && f.console().last().startsWith("child "); }, 15000));
    // The supervisor, the server and its helper.
    QCOMPARE(processesInGroup(pid).size(), 3);
    QFile daemonFile(f.home.gameFolder() + QStringLiteral("/daemon.pid"));
    QVERIFY(daemonFile.open(QIODevice::ReadOnly));
    const pid_t daemon = daemonFile.readAll().toInt();
    // Text that is no number gives 0, and kill(0, 0) would succeed on the test's own process
    // group, hence the check for a positive id first.
    QVERIFY(daemon > 0 && ::kill(daemon, 0) == 0);
    f.launcher->applicationWillTerminate();
    QCOMPARE(f.launcher->serverProcess(), pid_t(-1));
    QVERIFY(waitGone(pid));
    QVERIFY(waitGone(daemon));
    // The leader's end does not prove that the helper has gone, so the whole group has to become
    // empty.
    QVERIFY(QTest::qWaitFor([&] { return processesInGroup(pid).isEmpty(); }, 10000));
}

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
