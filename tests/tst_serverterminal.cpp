// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/terminal/ServerTerminal.h"
#include "support/TestSupport.h"
#include "support/UntidyProcessState.h"

namespace {

// A server on its terminal, with everything it printed gathered as it arrived.
struct Run {
    ServerTerminal terminal;
    // Kept apart as they arrived, because floodLeavesTheEventLoopFree() checks the size of each;
    // text() joins them for the other checks.
    QStringList chunks;
    bool ended = false;

    // Connected on construction and so before any start(), which means no early output is lost.
    // The handlers hold `this`, so a Run has to stay where it was made.
    Run() {
        QObject::connect(&terminal, &ServerTerminal::output,
                         [this](const QString &text) { chunks.append(text); });
        QObject::connect(&terminal, &ServerTerminal::ended, [this] { ended = true; });
    }
    pid_t start(const QString &program, const QStringList &arguments, const QString &folder) {
        return terminal.start(program, arguments, folder, QStringLiteral("cannot run the server"));
    }
    // Waits for the exit status to be collected, not just for `ended`. Tests must pass through
    // here before they dereference waitStatus().
    bool waitCollected() {
        return QTest::qWaitFor([this] { return terminal.isCollected(); }, 20000);
    }
    QString text() const { return chunks.join(QString()); }
};

QString executableIn(const TestHome &home) {
    return home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
}

}  // namespace

// QtTest finds the tests as private slots and pairs each one with the `_data` slot of the same
// name, which supplies its rows. Each test makes its own TestHome and Run, so no server or output
// carries over.
class ServerTerminalTest : public QObject {
    Q_OBJECT
  private slots:
    void startsCleanOnItsTerminal();
    void endsAndCollects_data();
    void endsAndCollects();
    void decodesUtf8AcrossChunks_data();
    void decodesUtf8AcrossChunks();
    void floodLeavesTheEventLoopFree();
    void killEndsARunningServer();
    void killEndsTheServersWholeGroup();
    void runEndsOnceTheServerIsCollected();
    void writesReachTheServer();
    void writesNeverWaitForAServerThatDoesNotRead();
};

void ServerTerminalTest::startsCleanOnItsTerminal() {
    TestHome home;
    home.installGame();
    Run run;
    // "two words" must come back as one argument, which shows that nothing splits the list at
    // blanks as a shell would.
    const QStringList arguments{QStringLiteral("--report"), QStringLiteral("two words"),
                                QStringLiteral("-d"), QStringLiteral("--env=LAUNCH_MARK"),
                                QStringLiteral("--exit=0")};
    pid_t pid = -1;
    {
        // Lives only across the start, so the server is launched from an untidy process while the
        // checks run after that state's scope has closed. The stray descriptor has to lie beyond
        // the standard three, 0 to 2.
        const UntidyProcessState untidy;
        QVERIFY(untidy.strayDescriptor() > 2);
        // Set just before the start and removed right after it: the server can report the value
        // only if it received the environment as it was at that moment.
        qputenv("LAUNCH_MARK", "inherited");
        pid = run.start(executableIn(home), arguments, home.gameFolder());
        qunsetenv("LAUNCH_MARK");
    }
    QVERIFY(pid > 0);
    QCOMPARE(run.terminal.processId(), pid);
    QVERIFY(run.waitCollected());
    QVERIFY(run.ended);
    QVERIFY(!run.terminal.isOpen());

    // The terminal turns each line feed into a carriage return and a line feed.
    QStringList expected{QStringLiteral("vantamere server started"),
                         QStringLiteral("cwd ") + home.gameFolder(),
                         QStringLiteral("argv0 ") + executableIn(home)};
    for (const QString &argument : arguments)
        expected << QStringLiteral("arg ") + argument;
    // The empty string at the end stands for what follows the last line end: "a\r\n" splits into
    // "a" and "". The whole list is compared, so one unexpected line in the report fails the test.
    expected << QStringLiteral("env LAUNCH_MARK=inherited") << QString();
    QCOMPARE(run.text().split(QStringLiteral("\r\n")), expected);
}

void ServerTerminalTest::endsAndCollects_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("exits with a code")
        << "vantamere.app/Contents/MacOS/vantamere" << QStringList{"-d", "--exit=3"}
        << "vantamere server started\r\n"
        << 3;
    // Text without a line end must not be held back for one that never comes.
    QTest::newRow("last text without a newline")
        << "vantamere.app/Contents/MacOS/vantamere"
        << QStringList{"-d", "--no-newline=last words", "--exit=0"}
        << "vantamere server started\r\nlast words" << 0;
    // As shells have it: 127, no such program; 126, one that cannot be run.
    QTest::newRow("missing program") << "none" << QStringList{"-d"} << "cannot run the server\r\n"
                                     << 127;
    QTest::newRow("program not executable")
        << "vantamere.app/Contents/Info.plist" << QStringList{"-d"} << "cannot run the server\r\n"
        << 126;
}

void ServerTerminalTest::endsAndCollects() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    TestHome home;
    home.installGame();
    Run run;
    QSignalSpy collected(&run.terminal, &ServerTerminal::collected);
    // Succeeds even for a program that is missing or not executable: the process exists by then,
    // and the failure shows in its output and exit code.
    QVERIFY(run.start(home.gameFolder() + u'/' + program, arguments, home.gameFolder()) > 0);
    QVERIFY(run.waitCollected());
    QVERIFY(run.ended);
    QCOMPARE(run.text(), output);
    QCOMPARE(collected.size(), 1);
    const int status = *run.terminal.waitStatus();
    // Checked first because WEXITSTATUS means nothing for a process that a signal ended.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), exitCode);
}

void ServerTerminalTest::decodesUtf8AcrossChunks_data() {
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("text");
    // The character é is C3 A9 in UTF-8. The first write ends after C3, and the pause makes it
    // likely that A9 comes in another read, so the decoder has to keep the odd byte until then.
    QTest::newRow("character split across two writes")
        << QStringList{"--hex=43C3", "--pause=300", "--hex=A96E"} << QString::fromUtf8("C\u00e9n");
    QTest::newRow("four-byte character in three writes")
        << QStringList{"--hex=F09D", "--pause=200", "--hex=84", "--pause=200", "--hex=9E"}
        << QString::fromUtf8("\U0001D11E");
    // FF never occurs in UTF-8. It becomes a replacement character, and the "b" after it must
    // survive.
    QTest::newRow("invalid byte") << QStringList{"--hex=61FF62"} << QString::fromUtf8("a\uFFFDb");
    // E2 82 begins a three-byte character that is never finished. It must still show as a
    // replacement when the output ends, not vanish.
    QTest::newRow("unfinished character at the end")
        << QStringList{"--hex=61E282"} << QString::fromUtf8("a\uFFFD");
}

void ServerTerminalTest::decodesUtf8AcrossChunks() {
    QFETCH(QStringList, writes);
    QFETCH(QString, text);
    TestHome home;
    home.installGame();
    Run run;
    QVERIFY(run.start(executableIn(home), QStringList{"-d"} + writes + QStringList{"--exit=0"},
                      home.gameFolder()) > 0);
    QVERIFY(run.waitCollected());
    // Qt may give one replacement character or several for one bad sequence.
    QString out = run.text();
    // Repeated until no two stand together, since one pass may leave a pair: three become two,
    // then one. The expected texts hold one at most.
    while (out.contains(QStringLiteral("\uFFFD\uFFFD")))
        out.replace(QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("\uFFFD"));
    QCOMPARE(out, QStringLiteral("vantamere server started\r\n") + text);
}

void ServerTerminalTest::floodLeavesTheEventLoopFree() {
    TestHome home;
    home.installGame();
    Run run;
    const int bytes = 8 * 1024 * 1024;
    QVERIFY(run.start(executableIn(home),
                      {"-d", QStringLiteral("--flood=%1").arg(bytes), "--exit=0"},
                      home.gameFolder()) > 0);
    // Wait for the flood to be under way, then ask the event loop for a turn.
    QVERIFY(QTest::qWaitFor([&] { return run.text().size() > 100000; }, 20000));
    bool timerRan = false;
    bool endedBeforeTimer = false;
    // A zero timer runs at the event loop's next turn. If the terminal were read to its end in one
    // go, the run would be over before that turn, and `endedBeforeTimer` would be true.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        endedBeforeTimer = run.ended;
    });
    QVERIFY(run.waitCollected());
    QVERIFY(timerRan);
    QVERIFY(!endedBeforeTimer);
    for (const QString &chunk : run.chunks)
        QVERIFY(chunk.size() <= ServerTerminal::readBudgetBytes);
    // Every byte arrives: 64-byte lines, each line feed read as two characters.
    const qsizetype started = qsizetype(strlen("vantamere server started\r\n"));
    // The flood is 8,388,608 bytes in lines of 64, line feed included, so the terminal adds
    // 131,072 carriage returns. With the 26 characters of the first line, that makes 8,519,706.
    QCOMPARE(run.text().size(), started + bytes + bytes / 64);
}

void ServerTerminalTest::killEndsARunningServer() {
    TestHome home;
    home.installGame();
    Run run;
    QVERIFY(run.start(executableIn(home), {"-d"}, home.gameFolder()) > 0);
    QVERIFY(QTest::qWaitFor([&] { return run.text().contains("started"); }, 10000));
    QVERIFY(!run.ended);
    run.terminal.kill();
    QVERIFY(run.waitCollected());
    QVERIFY(run.ended);
    const int status = *run.terminal.waitStatus();
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGKILL);
    // Once a process has been waited for, the system may give its id to another one, so a late
    // signal could hit a stranger.
    run.terminal.kill();  // collected: nothing is sent, nothing breaks
}

namespace {

// The process id in the "child N" line the stand-in prints, or 0.
pid_t childIn(const QString &text) {
    const qsizetype at = text.indexOf(QStringLiteral("child "));
    // Skips the six characters of "child " and reads up to the carriage return: "child 812\r\n"
    // gives 812. Text that is not a number gives 0, which callers take as "not there yet".
    return at < 0 ? 0 : text.mid(at + 6).section(u'\r', 0, 0).toInt();
}

// Polls because members of the group may take a moment to disappear after the signal.
bool groupGone(pid_t group) {
    return QTest::qWaitFor([group] { return processesInGroup(group).isEmpty(); }, 10000);
}

}  // namespace

void ServerTerminalTest::killEndsTheServersWholeGroup() {
    TestHome home;
    home.installGame();
    Run run;
    const pid_t pid = run.start(executableIn(home), {"-d", "--child"}, home.gameFolder());
    QVERIFY(pid > 0);
    QVERIFY(QTest::qWaitFor([&] { return childIn(run.text()) > 0; }, 10000));
    // The server and its child share one group. Counting both first makes the empty group at the
    // end mean something.
    QCOMPARE(processesInGroup(pid).size(), 2);
    run.terminal.kill();
    QVERIFY(run.waitCollected());
    QVERIFY(run.ended);
    QVERIFY(groupGone(pid));
}

void ServerTerminalTest::runEndsOnceTheServerIsCollected() {
    TestHome home;
    home.installGame();
    Run run;
    QSignalSpy ended(&run.terminal, &ServerTerminal::ended);
    QSignalSpy collected(&run.terminal, &ServerTerminal::collected);
    const pid_t pid = run.start(
        executableIn(home), {"-d", "--child", "--say=last words", "--exit=4"}, home.gameFolder());
    QVERIFY(pid > 0);
    // The child keeps the terminal open; the run ends all the same, with all the server wrote.
    QVERIFY(run.waitCollected());
    const pid_t child = childIn(run.text());
    QVERIFY(child > 0);
    // The child is still alive and holds the terminal, so collecting the server did not depend on
    // the terminal being closed by its last user.
    QCOMPARE(::kill(child, 0), 0);
    QVERIFY(run.text().endsWith(QStringLiteral("last words\r\n")));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(collected.size(), 1);
    QVERIFY(!run.terminal.isOpen());
    QCOMPARE(WEXITSTATUS(*run.terminal.waitStatus()), 4);
    ::kill(child, SIGKILL);
    // Nothing else ends the child after a normal exit of the server, so the test kills it and
    // waits until the group is empty.
    QVERIFY(groupGone(pid));
}

void ServerTerminalTest::writesReachTheServer() {
    TestHome home;
    home.installGame();
    Run run;
    QVERIFY(run.start(executableIn(home), {"-d", "--echo"}, home.gameFolder()) > 0);
    QVERIFY(QTest::qWaitFor([&] { return run.text().contains("started"); }, 10000));
    const QByteArray command = QByteArrayLiteral("say hello \xC3\xA9\n");
    // write() counts bytes, not characters: é takes two, so the command is 13 bytes long.
    QCOMPARE(run.terminal.write(command), command.size());
    // The terminal itself may repeat what is typed. The "echo: " in front shows that the text came
    // back from the server.
    QVERIFY(QTest::qWaitFor(
        [&] { return run.text().contains(QString::fromUtf8("echo: say hello \u00e9\r\n")); },
        10000));
    run.terminal.kill();
    QVERIFY(run.waitCollected());
    // After collection a write reports -1, which differs from the 0 of a terminal that merely took
    // nothing.
    QCOMPARE(run.terminal.write(command), qsizetype(-1));
}

void ServerTerminalTest::writesNeverWaitForAServerThatDoesNotRead() {
    TestHome home;
    home.installGame();
    Run run;
    QVERIFY(run.start(executableIn(home), {"-d"}, home.gameFolder()) > 0);
    QVERIFY(QTest::qWaitFor([&] { return run.text().contains("started"); }, 10000));
    // 10 MB of lines the server never reads: the terminal soon stops taking them, and no write
    // waits for it.
    const QByteArray line = QByteArray(99, 'c') + '\n';
    qsizetype refused = 0;
    // Sends 102,400 lines of 100 bytes. A write that waited for the server would hang here for
    // good, so reaching the end of the loop is part of the test.
    for (int i = 0; i < 100 * 1024; ++i) {
        const qsizetype n = run.terminal.write(line);
        // Covers a line taken in part as well as one refused with -1. In the second case errno
        // must be EAGAIN, and it is checked before any other call could change it.
        if (n < line.size()) {
            QVERIFY(n >= 0 || errno == EAGAIN);
            ++refused;
        }
        if (i % 1024 == 0)
            QCoreApplication::processEvents();  // the terminal's echo is read meanwhile
    }
    QVERIFY(refused > 0);
    run.terminal.kill();
    QVERIFY(run.waitCollected());
}

QTEST_GUILESS_MAIN(ServerTerminalTest)
#include "tst_serverterminal.moc"
