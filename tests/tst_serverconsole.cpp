// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "Launcher.h"
#include "console/CommandField.h"
#include "console/ConsoleFindBar.h"
#include "console/ConsoleView.h"
#include "console/ServerConsole.h"
#include "core/server/ServerRun.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "support/FakeWorkspace.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// A controller on its own TestHome with the stand-in game, its Server page on show.
struct Fixture {
    // Declared first, so it is destroyed last, after everything that works inside it.
    TestHome home;
    // Shared with the launcher through its services, so a test can read what the launcher asked to
    // have opened.
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<Launcher> launcher;

    // The game and the player's name are in place before the launcher is built. The window is
    // really shown, at a fixed size, because the tests rely on focus, scrolling and painting.
    Fixture() {
        home.installGame();
        Preferences::standard().setString(QStringLiteral("name"), QStringLiteral("Player"));
        LauncherServices services;
        services.workspace = workspace;
        // Does nothing, so the launcher cannot end the test program.
        services.terminate = [] {};
        launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        outlets(launcher).window()->setCentralWidget(outlets(launcher).view4());
        outlets(launcher).window()->resize(600, 500);
        outlets(launcher).window()->show();
    }
    // Also runs when a failed check returns early from a test, so a server still running is killed
    // before its launcher goes.
    ~Fixture() {
        if (launcher && launcher->serverProcess() > 0)
            launcher->killServer();
        launcher.reset();
    }

    ConsoleView *console() const { return outlets(launcher).console(); }
    QStringList lines() const { return console()->lines(); }
    CommandField *field() const { return outlets(launcher).view4()->findChild<CommandField *>(); }
    ConsoleFindBar *findBar() const {
        return outlets(launcher).view4()->findChild<ConsoleFindBar *>();
    }
    QString logFolder() const { return home.stateFolder() + QStringLiteral("/server-logs"); }
    // Sorted by name, which for names made of date and time is also oldest first. A folder that
    // does not exist gives an empty list.
    QStringList logs() const { return QDir(logFolder()).entryList(QDir::Files, QDir::Name); }
    // Starts the stand-in server with `options` as its server options.
    bool startServer(const QString &options) {
        // Stored before the action, because the options reach the launcher only through the
        // preferences.
        Preferences::standard().setString(QStringLiteral("server_options"), options);
        launcher->multiplayerAction(nullptr);
        return launcher->serverProcess() > 0;
    }
    // Turns the event loop until the console holds exactly this line, for at most 15 seconds. A
    // line the server printed keeps the terminal's carriage return and must be given with its
    // "\r"; the launcher's own messages have none.
    bool waitForLine(const QString &line) {
        return QTest::qWaitFor([&] { return lines().contains(line); }, 15000);
    }
    // For lines whose ending the test does not know or leaves out, with the same time limit as
    // waitForLine().
    bool waitForLineStarting(const QString &start) {
        return QTest::qWaitFor(
            [&] {
                for (const QString &l : lines())
                    if (l.startsWith(start))
                        return true;
                return false;
            },
            15000);
    }
};

// The separator is a line holding a single space, not an empty one.
const QString separator = QStringLiteral(" ");

// Button texts are compared through the bundle's own strings, so the checks do not depend on the
// language in use.
QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The permission bits with setuid, setgid and sticky, without the file type; -1 when the file
// cannot be examined, which equals no mode a test expects.
int modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace

// The Server page's console as a player uses it with a real (stand-in) server: the run's log on
// disk, how the server ended, commands typed to it, find, selection and Open Log.
class ServerConsoleTest : public QObject {
    Q_OBJECT
  private slots:
    void logHoldsEveryByte();
    void oldLogsGoOnlyWhenANewOneExists();
    void endLine_data();
    void endLine();
    void logThatCannotBeWritten_data();
    void logThatCannotBeWritten();
    void commandReachesTheServer();
    void controlCharactersNeverReachTheTerminal();
    void commandsTheTerminalDoesNotTake_data();
    void commandsTheTerminalDoesNotTake();
    void clientOutputLandsInItsLog();
    void findBarFindsHighlightsAndScrolls();
    void selectedLinesAreCopied();
    void openLogOpensTheRunOrTheFolder();
    void onlyTheLatestRunIsHeard();
};

void ServerConsoleTest::logHoldsEveryByte() {
    Fixture f;
    // Far more lines than the console holds, bytes that are not UTF-8, a NUL and a lone CR.
    QVERIFY(f.startServer(QStringLiteral("--flood=100000 --hex=61FF0062 --hex=0D63 --exit=0")));
    QVERIFY(f.waitForLine(QStringLiteral("Server exited with status 0")));
    // The folder starts out empty in a fresh home, so the only file is this run's.
    QCOMPARE(f.logs().size(), 1);
    const QString log = f.logFolder() + u'/' + f.logs().first();
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray flood;
    // The flood counts 64 bytes to a line, 63 letters and a newline; the terminal then writes that
    // newline as "\r\n", so a line takes 65 bytes in the log.
    const QByteArray line = QByteArray(63, 'x') + "\r\n";
    // 100000 / 64 gives 1562 full lines, or 99968 bytes of the flood, which leaves 32 letters for
    // the unfinished last line.
    for (int i = 0; i < 100000 / 64; ++i)
        flood += line;
    flood += QByteArray(100000 % 64, 'x');  // cut short: the last line has no newline
    // The two --hex options give 61 FF 00 62 and 0D 63. The length 6 is passed because the NUL
    // would otherwise end the text early.
    QCOMPARE(file.readAll(), "vantamere server started\r\n" + flood + QByteArray("a\xFF\0b\rc", 6));
    // Only the owner may read the log or enter its folder.
    QCOMPARE(modeOf(log), 0600);
    QCOMPARE(modeOf(f.logFolder()), 0700);
    // The console stops at 201 lines although more than 1500 went by, while the log above kept
    // them all.
    QCOMPARE(f.lines().size(), 201);
}

void ServerConsoleTest::oldLogsGoOnlyWhenANewOneExists() {
    Fixture f;
    QStringList ours;
    // Padded to two digits, so day 3 becomes 2025-01-03 and sorting by name follows the dates.
    for (int day = 1; day <= 20; ++day)
        ours << QStringLiteral("2025-01-%1T10-00-00.log").arg(day, 2, 10, QLatin1Char('0'));
    // Names that come close to a log's but differ from it: a further suffix, a counter, capitals
    // in the extension. Clearing old logs must leave such files alone, however old they look.
    const QStringList foreign{"notes.txt", "2025-01-01T09-00-00.log.bak", "old.log",
                              "2025-01-01T09-00-00-1.log", "2025-01-01T09-00-00.LOG"};
    for (const QString &name : ours + foreign)
        QVERIFY(writeFile(f.logFolder() + u'/' + name, "old run\n"));
    QVERIFY(f.startServer(QStringLiteral("--exit=0")));
    QVERIFY(f.waitForLine(QStringLiteral("Server exited with status 0")));
    // The new log would be the 21st, so only the oldest goes and 19 old ones stay.
    QStringList expected = ours.mid(1) + foreign;
    const QStringList now = f.logs();
    // 19 old logs, 5 foreign files and the new run's log make 25.
    QCOMPARE(now.size(), expected.size() + 1);
    for (const QString &name : expected)
        QVERIFY2(now.contains(name), qPrintable(name));
    QVERIFY(!now.contains(ours.first()));
}

void ServerConsoleTest::endLine_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("line");
    QTest::newRow("exit code") << "--exit=3" << false << "Server exited with status 3";
    QTest::newRow("signal") << "--raise=15" << false << "Server was stopped by signal 15 (SIGTERM)";
    QTest::newRow("stopped") << "" << true << "Server was stopped by signal 9 (SIGKILL)";
    // The child keeps the terminal open after the server has died, so the end line cannot depend
    // on the terminal closing first.
    QTest::newRow("stopped, a child holding the terminal")
        << "--child" << true << "Server was stopped by signal 9 (SIGKILL)";
}

void ServerConsoleTest::endLine() {
    QFETCH(QString, options);
    QFETCH(bool, stop);
    QFETCH(QString, line);
    Fixture f;
    QVERIFY(f.startServer(options));
    // Read before the event loop turns again, while the launcher still holds the id. It is needed
    // after the end, to look for processes left in the server's group.
    const pid_t pid = f.launcher->serverProcess();
    if (stop) {
        // Stopping waits until the server is known to be up, and below until its child is too; an
        // earlier click could leave the child out of the test.
        QVERIFY(f.waitForLine(QStringLiteral("vantamere server started\r")));
        if (options.contains("--child"))
            QVERIFY(f.waitForLineStarting(QStringLiteral("child ")));
        // The same button that starts the server; while one runs, it stops it.
        outlets(f.launcher).multiplayer()->click();
    }
    QVERIFY(f.waitForLine(line));
    // After the separator lines, and the button back at Start: no process of the server's is left.
    QCOMPARE(f.lines().last(), line);
    // Counted from the end: the message is last and a separator stands right before it.
    QCOMPARE(f.lines().at(f.lines().size() - 2), separator);
    QCOMPARE(outlets(f.launcher).multiplayer()->text(), localized("Start"));
    // Polled, since killed processes may take a moment to disappear after the end line is shown.
    QVERIFY(QTest::qWaitFor([&] { return processesInGroup(pid).isEmpty(); }, 10000));
    // Assistive technology hears it as the console's description.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(f.console());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Description), line);
}

// Two ways to lose the log: it can never be opened, or it opens and fails later. The messages
// differ in their wording and end with the system's text for the error.
void ServerConsoleTest::logThatCannotBeWritten_data() {
    QTest::addColumn<bool>("stateIsAFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("state folder is a file")
        << true << "The server's output is not kept in a log: Not a directory";
    QTest::newRow("disk full")
        << false << "The server's output is no longer written to its log: File too large";
}

void ServerConsoleTest::logThatCannotBeWritten() {
    QFETCH(bool, stateIsAFile);
    QFETCH(QString, message);
    Fixture f;
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (stateIsAFile) {
        // A plain file where the folder should be, so no log folder can be made below it.
        QVERIFY(writeFile(f.home.stateFolder(), "not a folder"));
    } else {
        // A file-size limit makes the log's writes fail as a full disk does.
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of
        // killing the process. Only the soft limit is lowered, so it can be raised again
        // afterwards.
        rlimit small = saved;
        // Below the 5000 bytes of the flood, so the log starts well and fails on the way.
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    // The outcome is kept in variables and checked only after the limit is restored: a QVERIFY
    // here would return early and leave the small limit to the tests that follow.
    const bool started = f.startServer(QStringLiteral("--flood=5000 --echo"));
    // One line about the log, and the server goes on.
    const bool ticked = started && f.waitForLine(QStringLiteral("tick 1\r"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(ticked);
    // Several writes may fail, but the console says so once.
    QCOMPARE(f.lines().count(message), 1);
    // And it stays in view under the console, however much the server prints after it.
    auto *status = outlets(f.launcher).view4()->findChild<QLabel *>(QStringLiteral("serverStatus"));
    QVERIFY(status);
    QCOMPARE(status->text(), message);
    QCOMPARE(status->accessibleName(), message);
    QCOMPARE(outlets(f.launcher).multiplayer()->text(), localized("Stop"));
    // A full round trip: the server must still read commands and its output must still reach the
    // console.
    f.field()->setText(QStringLiteral("still here"));
    QTest::keyClick(f.field(), Qt::Key_Return);
    QVERIFY(f.waitForLine(QStringLiteral("echo: still here\r")));
}

void ServerConsoleTest::commandReachesTheServer() {
    Fixture f;
    CommandField *field = f.field();
    QVERIFY(field);
    // Without a server there is nothing to send to, so the field starts disabled.
    QVERIFY(!field->isEnabled());
    QVERIFY(!field->accessibleName().isEmpty());
    QVERIFY(!field->placeholderText().isEmpty());
    QVERIFY(f.startServer(QStringLiteral("--echo")));
    QVERIFY(field->isEnabled());
    field->setFocus();
    for (const QString &command : {QStringLiteral("map harbor"), QStringLiteral("kick 2")}) {
        QTest::keyClicks(field, command);
        QTest::keyClick(field, Qt::Key_Return);
        // Sending empties the field at once, before the server has answered.
        QCOMPARE(field->text(), QString());
        // Waiting for the echo before the next command keeps the order of the two certain.
        QVERIFY(f.waitForLine(QStringLiteral("echo: ") + command + u'\r'));
    }
    // Up walks back through what was sent, Down returns to what was being typed.
    QTest::keyClicks(field, QStringLiteral("tal"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("kick 2"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("map harbor"));
    // Already at the oldest entry: a further Up stays there and is not counted as a step.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("map harbor"));
    // Two steps suffice after three Ups: first back to "kick 2", then to the unsent "tal".
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("tal"));

    const QString history = f.home.stateFolder() + QStringLiteral("/console-history");
    QFile file(history);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One command to a line, oldest first. "tal" is missing because it was never sent.
    QCOMPARE(file.readAll(), QByteArray("map harbor\nkick 2\n"));
    QCOMPARE(modeOf(history), 0600);

    outlets(f.launcher).multiplayer()->click();
    // Checked straight after the click, without waiting for the end line.
    QVERIFY(!field->isEnabled());
}

void ServerConsoleTest::controlCharactersNeverReachTheTerminal() {
    // The literal below is split after \x03 because a hex escape takes in all hex digits that
    // follow, and B is one. The file is written once the launcher exists but before the server
    // starts, so the history has to be read no earlier than that.
    Fixture f;
    // A history kept before commands were checked: its entry with ^C is never offered again.
    QVERIFY(writeFile(f.home.stateFolder() + QStringLiteral("/console-history"),
                      "status\nsay A\x03"
                      "B\n"));
    QVERIFY(f.startServer(QStringLiteral("--echo")));
    QVERIFY(f.waitForLine(QStringLiteral("vantamere server started\r")));
    CommandField *field = f.field();
    // "status" is the older entry; the newer one holds the control character and is skipped. The
    // second Up finds nothing before it.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("status"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("status"));

    // Pasted with a control character in it: one line says why, the text stays to be mended,
    // the history keeps none of it, and the server goes on.
    const QString pasted = QStringLiteral("say A\u0003B");
    // Set directly, as a paste would do it, so the control character arrives as part of the text.
    field->setText(pasted);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(
        f.waitForLineStarting(QStringLiteral("The command was not sent: it holds a control "
                                             "character (U+0003)")));
    QCOMPARE(field->text(), pasted);
    // The refused command is not added, and the entry dropped from the old file has not come back.
    QCOMPARE(field->historyEntries(), QStringList{"status"});
    // The same command without the character goes through, so the refusal left neither the field
    // nor the server stuck.
    field->setText(QStringLiteral("say AB"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(f.waitForLine(QStringLiteral("echo: say AB\r")));
    QCOMPARE(outlets(f.launcher).multiplayer()->text(), localized("Stop"));
    // A terminal normally turns ^C into SIGINT for the program on it. The echo has arrived by now,
    // which shows the server outlived the refused command.
    QVERIFY(!f.lines().contains(QStringLiteral("Server was stopped by signal 2 (SIGINT)")));
}

// Two different refusals: one command too long to be sent at all, and many shorter ones that pile
// up, 4000 x 2600 or about 10 million characters, because nobody reads them.
void ServerConsoleTest::commandsTheTerminalDoesNotTake_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("1 MB pasted") << 1024 * 1024 << 1 << "The command was not sent";
    QTest::newRow("10 MB to a server that never reads")
        << 4000 << 2600 << "The server did not take the command";
}

void ServerConsoleTest::commandsTheTerminalDoesNotTake() {
    QFETCH(int, length);
    QFETCH(int, count);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.startServer(QString()));
    QVERIFY(f.waitForLine(QStringLiteral("vantamere server started\r")));
    const QString command(length, u'k');
    // Sent through the console's owner, past the field, and without turning the event loop in
    // between, so the commands heap up faster than they can be taken.
    for (int i = 0; i < count; ++i)
        outlets(f.launcher).owner<ServerConsole>()->send(command);
    QVERIFY(f.waitForLineStarting(message));
    // The window goes on: the server's output still arrives.
    QVERIFY(f.waitForLine(QStringLiteral("tick 1\r")));
    QCOMPARE(outlets(f.launcher).multiplayer()->text(), localized("Stop"));
}

void ServerConsoleTest::clientOutputLandsInItsLog() {
    Fixture f;
    const QString folder = f.home.stateFolder() + QStringLiteral("/client-logs");
    // Ten logs are there already, so the client's own makes eleven and the oldest has to go.
    for (int day = 1; day <= 10; ++day)
        QVERIFY(writeFile(
            folder + QStringLiteral("/2025-02-%1T10-00-00.log").arg(day, 2, 10, QLatin1Char('0')),
            "old\n"));
    QVERIFY(writeFile(folder + QStringLiteral("/keep.txt"), "not ours\n"));
    // Gives the launcher a chosen resolution to play with, as the list on its page would.
    outlets(f.launcher).resolutions()->addItem(QStringLiteral("1024 x 768"));
    outlets(f.launcher).resolutions()->setCurrentIndex(0);
    f.launcher->playAction(nullptr);
    // The game has left its record, so its log exists and the old ones can be counted.
    QVERIFY(LaunchRecord::waitFor(f.home.gameFolder()));
    // The second pattern covers the first as well; a file that matches both is listed once.
    const QStringList logs =
        QDir(folder).entryList({"2026-*.log", "20*.log"}, QDir::Files, QDir::Name);
    QCOMPARE(logs.size(), 10);
    QVERIFY(!logs.contains(QStringLiteral("2025-02-01T10-00-00.log")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/keep.txt")));
    // Names sort by date, so the last one is the log of this run.
    const QString log = folder + u'/' + logs.last();
    QByteArray text;
    // The game writes in its own time, so the file is read afresh until the later of its two lines
    // is there.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QFile file(log);
            text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return text.contains("client warning");
        },
        10000));
    // Plain newlines, unlike the server's log: no terminal stands between the game and its file to
    // add carriage returns.
    QCOMPARE(text, QByteArray("vantamere client\nclient warning\n"));
    QCOMPARE(modeOf(log), 0600);
    QCOMPARE(modeOf(folder), 0700);
}

void ServerConsoleTest::findBarFindsHighlightsAndScrolls() {
    Fixture f;
    ConsoleView *console = f.console();
    QString text;
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("line %1 %2\n").arg(i).arg(i % 50 == 7 ? "Player joined" : "tick");
    console->appendText(text);
    // Lets layout and scrolling catch up before positions are read.
    QApplication::processEvents();
    QVERIFY(console->followsEnd());
    auto *area = qobject_cast<QScrollArea *>(console->enclosingScrollView());
    // Makes sure the text is taller than the view; otherwise scrolling to a match could not be
    // seen.
    QVERIFY(area->verticalScrollBar()->value() > 0);

    console->setFocus();
    QTest::keyClick(console, Qt::Key_F, Qt::ControlModifier);
    ConsoleFindBar *bar = f.findBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->field()->hasFocus());
    // Typed in capitals while the console says "joined": the search ignores case.
    QTest::keyClicks(bar->field(), QStringLiteral("JOINED"));
    QCOMPARE(bar->resultText(), QStringLiteral("1 of 3"));
    QCOMPARE(bar->field()->accessibleDescription(), QStringLiteral("1 of 3"));
    QCOMPARE(bar->matches().first(), (ConsoleSearch::Match{7, 14, 6}));
    // Scrolled to the match on line 7, following off.
    QVERIFY(!console->followsEnd());
    const int top = area->verticalScrollBar()->value();
    QVERIFY(top <= 7 * 12 && top + area->viewport()->height() >= 8 * 12);

    // F3 and Return both go forward and wrap from the last match to the first; Shift+F3 goes back
    // and wraps the other way.
    QTest::keyClick(bar->field(), Qt::Key_F3);
    QCOMPARE(bar->resultText(), QStringLiteral("2 of 3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QCOMPARE(bar->resultText(), QStringLiteral("3 of 3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QCOMPARE(bar->resultText(), QStringLiteral("1 of 3"));
    QTest::keyClick(bar->field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar->resultText(), QStringLiteral("3 of 3"));

    // The current match is marked in the console's own painting.
    const QImage shot = console->grab().toImage();
    bool marked = false;
    for (int x = 0; x < shot.width() && !marked; ++x)
        marked = shot.pixelColor(x, 107 * 12 + 6) == QColor(30, 60, 170);
    QVERIFY(marked);

    // New output keeps the current match on its text.
    console->appendText(QStringLiteral("more Joined\n"));
    // The new line adds a fourth match. The bar may count it a little later, hence the retry, but
    // the current match must remain the third.
    QTRY_COMPARE(bar->resultText(), QStringLiteral("3 of 4"));
    QCOMPARE(bar->matches().at(bar->currentIndex()).line, 107);

    // Typed after what is already in the field, so the search is for "JOINEDzzz".
    QTest::keyClicks(bar->field(), QStringLiteral("zzz"));
    QCOMPARE(bar->resultText(), QStringLiteral("No matches"));
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closing the bar leaves the view where the search took it; it does not jump back to following
    // the end.
    QVERIFY(!console->followsEnd());
}

void ServerConsoleTest::selectedLinesAreCopied() {
    Fixture f;
    ConsoleView *console = f.console();
    console->appendText(QStringLiteral("one\ntwo\nthree\nfour\n"));
    QApplication::processEvents();
    console->setFocus();
    // With nothing selected, copying takes all lines, without a newline after the last.
    QTest::keyClick(console, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree\nfour"));

    // Rows are 12 pixels high, so y = 18 is the middle of the second row, "two". Shift+Down then
    // extends the selection to "three".
    QTest::mouseClick(console, Qt::LeftButton, {}, QPoint(10, 12 + 6));
    QTest::keyClick(console, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(console, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two\nthree"));

    // Shift+click moves only the far end: the selection still starts from "two", where the plain
    // click was, and now reaches up to "one".
    QTest::mouseClick(console, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 6));
    QTest::keyClick(console, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));

    // The selection stays on its text as old lines go.
    QString more;
    // 4 + 198 = 202 lines, one more than the console keeps, so exactly "one" is dropped and the
    // selection shrinks to "two".
    for (int i = 0; i < 198; ++i)
        more += QStringLiteral("more %1\n").arg(i);
    console->appendText(more);
    QCOMPARE(console->lines().size(), 201);
    QCOMPARE(console->selectedText(), QStringLiteral("two"));
}

void ServerConsoleTest::openLogOpensTheRunOrTheFolder() {
    Fixture f;
    f.launcher->openLog(nullptr);
    // Before any run there is no log to show, so the folder is opened instead, and it has to be
    // created first if it is not there.
    QCOMPARE(f.workspace->opened, QStringList{f.logFolder()});
    QVERIFY(QFileInfo(f.logFolder()).isDir());
    QVERIFY(f.startServer(QStringLiteral("--exit=0")));
    QVERIFY(f.waitForLine(QStringLiteral("Server exited with status 0")));
    auto *button =
        outlets(f.launcher).view4()->findChild<QPushButton *>(QStringLiteral("openLogButton"));
    QVERIFY(button && button->isEnabled());
    // The run is over by now, yet its log is still the one to open.
    button->click();
    QCOMPARE(f.workspace->opened.last(), f.logFolder() + u'/' + f.logs().first());
}

// Without a window: each new run silences the one before it, whose late ends reach neither the
// controller (which would take the running server's button for its own) nor After Play.
void ServerConsoleTest::onlyTheLatestRunIsHeard() {
    TestHome home;
    ServerConsole owner(std::make_shared<FakeWorkspace>());
    QList<ServerRun *> outputEnded;
    connect(&owner, &ServerConsole::outputEnded, this,
            [&](ServerRun *run) { outputEnded.append(run); });
    QSignalSpy serverEnded(&owner, &ServerConsole::serverEnded);
    ServerRun *first = owner.makeRun();
    ServerRun *second = owner.makeRun();
    QCOMPARE(owner.latest(), second);
    // The test emits the signals itself; no process is started, so the order of the ends is fully
    // under its control.
    emit first->outputEnded();
    emit first->ended(ServerRun::End::Exited, QStringLiteral("first ended"));
    QVERIFY(outputEnded.isEmpty());
    QVERIFY(serverEnded.isEmpty());

    emit second->outputEnded();
    // An end without text is not passed on, so the one after it is the only serverEnded counted
    // below.
    emit second->ended(ServerRun::End::Unknown, QString());  // nothing to say
    emit second->ended(ServerRun::End::Exited, QStringLiteral("second ended"));
    QCOMPARE(outputEnded, QList<ServerRun *>{second});
    QCOMPARE(serverEnded.size(), 1);
    QCOMPARE(serverEnded.first().first().toString(), QStringLiteral("second ended"));
}

// Makes a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(ServerConsoleTest)
#include "tst_serverconsole.moc"
