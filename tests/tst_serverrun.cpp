// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/server/ServerRun.h"
#include "support/TestSupport.h"

namespace {

// LAUNCHER_BUNDLE has to expand to a string literal: the compiler joins it to the path after it
// before QStringLiteral sees the result, so a variable would not do here.
const QString supervisor = QStringLiteral(LAUNCHER_BUNDLE "/Contents/MacOS/server-supervisor");

// Short texts with bare placeholders, so that a comparison shows both which message was chosen and
// what was put in it: `signalled` filled with 15 and SIGTERM must read "signal 15 (SIGTERM)".
ServerRun::Texts texts() {
    ServerRun::Texts t;
    t.cannotStart = QStringLiteral("cannot run the server");
    t.exited = QStringLiteral("exited %1");
    t.signalled = QStringLiteral("signal %1 (%2)");
    t.notStarted = QStringLiteral("not started %1");
    t.logNotKept = QStringLiteral("no log: %1");
    t.logFailed = QStringLiteral("log failed: %1");
    t.logFull = QStringLiteral("log full at %1");
    t.commandControl = QStringLiteral("control %1");
    t.commandTooLong = QStringLiteral("too long %1 > %2");
    t.commandNotTaken = QStringLiteral("not taken, %1 waiting");
    return t;
}

// A run of the stand-in server on a TestHome, everything it said gathered.
struct Run {
    // Declared first and so destroyed last: the folders of this home outlive the ServerRun that
    // works in them.
    TestHome home;
    ServerRun::Settings settings;
    std::unique_ptr<ServerRun> run;
    QString output;
    QStringList notices;
    QString endLine;
    bool ended = false;
    bool outputEnded = false;

    // The default bound of 200 MB is far above what the tests print, so only a test that passes
    // its own `logBytes` meets it. With `supervised` false, `settings.supervisor` keeps its
    // default. The settings must be complete before start(), which hands them to the ServerRun.
    explicit Run(bool supervised = true, qint64 logBytes = 200 * 1024 * 1024) {
        home.installGame();
        settings.logFolder = logFolder();
        settings.logBytes = logBytes;
        if (supervised)
            settings.supervisor = supervisor;
    }
    // A failed QVERIFY returns from the test at once, so the server may still be running here. It
    // is stopped and waited for while the strings and flags that the signal handlers write to
    // still exist. `run` is null if start() was never called.
    ~Run() {
        if (run && !run->hasEnded()) {
            run->stop();
            waitEnded();
        }
    }
    QString logFolder() const { return home.stateFolder() + QStringLiteral("/server-logs"); }
    QString game() const {
        return home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    }
    pid_t start(const QStringList &options, const std::optional<QString> &program = {}) {
        run = std::make_unique<ServerRun>(settings, texts());
        // The handlers are connected before the server starts, so even its first output and an
        // immediate end are gathered.
        QObject::connect(run.get(), &ServerRun::text, [this](const QString &t) { output += t; });
        QObject::connect(run.get(), &ServerRun::notice,
                         [this](const QString &line) { notices << line; });
        QObject::connect(run.get(), &ServerRun::outputEnded, [this] { outputEnded = true; });
        // Only the line is kept. A test that needs the End value reads it through a QSignalSpy of
        // its own.
        QObject::connect(run.get(), &ServerRun::ended, [this](ServerRun::End, const QString &line) {
            ended = true;
            endLine = line;
        });
        return run->start(program ? *program : game(), QStringList{"-d"} + options,
                          home.gameFolder(), QDateTime::currentDateTime());
    }
    // Looks through everything gathered so far, not only new text: it succeeds at once if the text
    // came earlier, and finds it even when it arrived in pieces. The event loop runs during the
    // wait, which lets the output in.
    bool waitFor(const QString &text, int milliseconds = 15000) {
        return QTest::qWaitFor([&] { return output.contains(text); }, milliseconds);
    }
    bool waitEnded() {
        return QTest::qWaitFor([&] { return ended; }, 20000);
    }
    // A file that cannot be opened gives an empty array, which a polling caller can treat as
    // "nothing written yet". Needs `run`, so call it after start().
    QByteArray log() const {
        QFile file(run->logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What a server started with --read-to-file has read, once `done` holds for it.
    bool waitForInput(const std::function<bool(const QByteArray &)> &done, QByteArray *read) {
        QFile input(home.gameFolder() + QStringLiteral("/input.txt"));
        return QTest::qWaitFor(
            [&] {
                *read = input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
                // The same QFile is opened again at each poll to see what the server has added.
                // Without this close the next open would fail and the read would come back empty.
                input.close();
                return done(*read);
            },
            30000);
    }
    // A missing file or one without a number gives 0. Callers must check for that before they
    // signal it, because kill() takes 0 to mean the caller's own process group.
    pid_t daemon() const {
        QFile file(home.gameFolder() + QStringLiteral("/daemon.pid"));
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().toInt()) : 0;
    }
};

// Signal 0 sends nothing and only asks whether the process exists. ESRCH alone counts as gone: a
// process that has ended but has not been waited for still exists, so this also waits until it is
// reaped.
bool gone(pid_t pid) {
    return QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1 && errno == ESRCH; }, 15000);
}

}  // namespace

// One server run without a window: the commands written to it, its log and its bound, how it
// ended, and the processes it leaves (none).
class ServerRunTest : public QObject {
    Q_OBJECT
  private slots:
    void commandsGoWholeOrNotAtAll_data();
    void commandsGoWholeOrNotAtAll();
    void slowReaderGetsEveryCommandWhole();
    void queueHasABound();
    void end_data();
    void end();
    void nothingTheServerStartedOutlivesTheRun_data();
    void nothingTheServerStartedOutlivesTheRun();
    void logStaysWithinItsBound();
    void logKeepsUpWithARunningServer();
};

void ServerRunTest::commandsGoWholeOrNotAtAll_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("notice");  // empty: it reaches the server
    QTest::newRow("plain") << "say hello"
                           << "";
    // With usual terminal settings, characters such as this one act instead of arriving as text:
    // U+0003 would interrupt the server. The command must be refused whole, not stripped of the
    // character and sent.
    QTest::newRow("interrupt") << QStringLiteral("say A\u0003B") << "control U+0003";
    QTest::newRow("line erase") << QStringLiteral("kick\u0015 all") << "control U+0015";
    QTest::newRow("suspend") << QStringLiteral("\u001a") << "control U+001A";
    QTest::newRow("quit") << QStringLiteral("x\u001c") << "control U+001C";
    QTest::newRow("end of file") << QStringLiteral("\u0004") << "control U+0004";
    QTest::newRow("tab") << QStringLiteral("a\tb") << "control U+0009";
    // Let through, this would reach the server as two commands, "a" and "quit".
    QTest::newRow("line feed") << QStringLiteral("a\nquit") << "control U+000A";
    QTest::newRow("NUL") << QString(QChar(0)) << "control U+0000";
    QTest::newRow("DEL") << QStringLiteral("abc\u007f") << "control U+007F";
    QTest::newRow("C1") << QStringLiteral("\u009bA") << "control U+009B";
    // Half of a surrogate pair has no UTF-8 form, so it is refused. The "pair" row below holds two
    // such units that belong together and must pass, so units cannot be judged one by one.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + u'x' << "control U+D800";
    QTest::newRow("pair") << QStringLiteral("say \U0001F600") << "";
    // The limit counts UTF-8 bytes without the closing line feed: 4,094 pass, 4,095 do not. The
    // rows with longer characters show that bytes count, not characters: 2,047 × 2 = 4,094 passes,
    // while 1,365 × 3 = 4,095 is refused.
    QTest::newRow("4,094 bytes") << QString(4094, u'k') << "";
    QTest::newRow("4,095 bytes") << QString(4095, u'k') << "too long 4095 > 4094";
    QTest::newRow("4,096 bytes") << QString(4096, u'k') << "too long 4096 > 4094";
    QTest::newRow("4,094 bytes of two-byte characters") << QString(2047, QChar(0xe9)) << "";
    QTest::newRow("4,096 bytes of two-byte characters")
        << QString(2048, QChar(0xe9)) << "too long 4096 > 4094";
    QTest::newRow("4,095 bytes of three-byte characters")
        << QString(1365, QChar(0x20ac)) << "too long 4095 > 4094";
    QTest::newRow("1 MB") << QString(1024 * 1024, u'k') << "too long 1048576 > 4094";
}

void ServerRunTest::commandsGoWholeOrNotAtAll() {
    QFETCH(QString, command);
    QFETCH(QString, notice);
    Run r;
    // What the server read is kept in a file of its own: in the console the terminal's own echo
    // of a later command can fall into the middle of a long answer.
    QVERIFY(r.start({"--read-to-file"}) > 0);
    QVERIFY(r.waitFor(QStringLiteral("started")));
    r.run->send(command);
    // A marker: commands arrive in order, so once "after" has been read, the command before it has
    // either arrived or never will.
    r.run->send(QStringLiteral("after"));
    QByteArray read;
    QVERIFY(r.waitForInput([](const QByteArray &in) { return in.endsWith("after\n"); }, &read));
    if (notice.isEmpty()) {
        QVERIFY(r.notices.isEmpty());
        QCOMPARE(read, command.toUtf8() + "\nafter\n");
    } else {
        QCOMPARE(r.notices, QStringList{notice});
        // A refused command leaves no trace in the input, not even an empty line.
        QCOMPARE(read, QByteArray("after\n"));
    }
    // Nothing signalled the server.
    QVERIFY(r.run->isRunning());
    QVERIFY(!r.ended);
}

void ServerRunTest::slowReaderGetsEveryCommandWhole() {
    Run r;
    // The server reads nothing for two seconds, then takes every line.
    QVERIFY(r.start({"--pause=2000", "--read-to-file"}) > 0);
    QVERIFY(r.waitFor(QStringLiteral("started")));
    QByteArray expected;
    // Even rounds send 3,004 bytes and odd ones 4,004, both under the limit for one command. The
    // numbers c00 to c59 would show a lost or swapped command, and the two-byte characters let a
    // bad cut fall inside a character.
    for (int i = 0; i < 60; ++i) {
        const QString command = QStringLiteral("c%1 ").arg(i, 2, 10, QLatin1Char('0')) +
                                (i % 2 ? QString(2000, QChar(0xe9)) : QString(3000, u'k'));
        r.run->send(command);  // 210 KB in all, far more than the terminal holds
        expected += command.toUtf8() + '\n';
    }
    QVERIFY(r.notices.isEmpty());
    // Each line the server read is one command, whole, in order: none cut, none glued.
    QByteArray read;
    // Waits for the length only, so input that is long enough but damaged fails in the comparison
    // below, which shows the difference, and not as a timeout.
    QVERIFY(
        r.waitForInput([&](const QByteArray &in) { return in.size() >= expected.size(); }, &read));
    QCOMPARE(read, expected);
}

void ServerRunTest::queueHasABound() {
    Run r;
    QVERIFY(r.start({}) > 0);  // never reads
    QVERIFY(r.waitFor(QStringLiteral("started")));
    const QString command(4000, u'q');
    int sent = 0;
    // Stops at the first refusal, which is why exactly one notice is expected. The cap of 1,000
    // commands, about 4 MB, ends the loop if nothing is ever refused.
    while (r.notices.isEmpty() && sent < 1000) {
        r.run->send(command);
        ++sent;
    }
    QCOMPARE(r.notices.size(), 1);
    // The number of waiting commands depends on how much the terminal took, so only the start of
    // the notice is fixed.
    QVERIFY2(r.notices.first().startsWith(QStringLiteral("not taken, ")),
             qPrintable(r.notices.first()));
    // The terminal and the queue took a bounded amount, and the server goes on.
    QVERIFY(sent * 4001 < ServerRun::queuedCommandBytes + 128 * 1024);
    QVERIFY(r.waitFor(QStringLiteral("tick 1\r\n")));
    QVERIFY(r.run->isRunning());
}

void ServerRunTest::end_data() {
    QTest::addColumn<bool>("supervised");
    QTest::addColumn<QString>("program");  // relative to the game folder; empty: the stand-in
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("output");
    // Each case runs with and without the supervisor and expects the same values: how a run is
    // reported must not depend on it. An empty `output` means that the text is not compared.
    for (bool supervised : {true, false}) {
        const QByteArray by = supervised ? "supervised, " : "alone, ";
        QTest::newRow(by + "exit code") << supervised << "" << QStringList{"--exit=3"} << false
                                        << int(ServerRun::End::Exited) << "exited 3"
                                        << "vantamere server started\r\n";
        QTest::newRow(by + "signal") << supervised << "" << QStringList{"--raise=15"} << false
                                     << int(ServerRun::End::Signalled) << "signal 15 (SIGTERM)"
                                     << "";
        QTest::newRow(by + "stopped") << supervised << "" << QStringList{} << true
                                      << int(ServerRun::End::Signalled) << "signal 9 (SIGKILL)"
                                      << "";
        // A program that cannot be run still gives a process id from start(). The failure comes
        // later as exit code 127 or 126, which must be reported as NotStarted and not as Exited.
        QTest::newRow(by + "no such program")
            << supervised << "none" << QStringList{} << false << int(ServerRun::End::NotStarted)
            << "not started 127"
            << "cannot run the server\r\n";
        QTest::newRow(by + "not executable")
            << supervised << "vantamere.app/Contents/Info.plist" << QStringList{} << false
            << int(ServerRun::End::NotStarted) << "not started 126"
            << "cannot run the server\r\n";
    }
}

void ServerRunTest::end() {
    QFETCH(bool, supervised);
    QFETCH(QString, program);
    QFETCH(QStringList, options);
    QFETCH(bool, stop);
    QFETCH(int, how);
    QFETCH(QString, line);
    QFETCH(QString, output);
    Run r(supervised);
    const std::optional<QString> path =
        program.isEmpty() ? std::nullopt : std::optional(r.home.gameFolder() + u'/' + program);
    QVERIFY(r.start(options, path) > 0);
    // The spy can only be made once start() has created the ServerRun. The count of one below
    // therefore also requires that `ended` comes later, through the event loop, and not from
    // within start().
    QSignalSpy spy(r.run.get(), &ServerRun::ended);
    if (stop) {
        QVERIFY(r.waitFor(QStringLiteral("started")));
        r.run->stop();
    }
    QVERIFY(r.waitEnded());
    QVERIFY(r.outputEnded);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(int(spy.first().first().value<ServerRun::End>()), how);
    QCOMPARE(r.endLine, line);
    QCOMPARE(r.run->status(), line);
    if (!output.isEmpty())
        QCOMPARE(r.output, output);
    QVERIFY(r.run->hasEnded());
}

void ServerRunTest::nothingTheServerStartedOutlivesTheRun_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("line");
    QTest::newRow("stopped") << QStringList{"--daemon", "--child"} << true << "signal 9 (SIGKILL)";
    // Here nobody calls stop(): the server's own exit has to be enough for the daemon to be ended
    // too.
    QTest::newRow("exits, leaving a daemon")
        << QStringList{"--daemon", "--pause=300", "--exit=0"} << false << "exited 0";
}

void ServerRunTest::nothingTheServerStartedOutlivesTheRun() {
    QFETCH(QStringList, options);
    QFETCH(bool, stop);
    QFETCH(QString, line);
    Run r;
    const pid_t pid = r.start(options);
    QVERIFY(pid > 0);
    QVERIFY(r.waitFor(QStringLiteral("daemon ")));
    const pid_t daemon = r.daemon();
    QVERIFY(daemon > 0);
    // Proves that the daemon is alive now; otherwise its absence at the end would prove nothing.
    QCOMPARE(::kill(daemon, 0), 0);
    // In a session of its own, out of reach of a signal to the server's group.
    QVERIFY(::getsid(daemon) != ::getsid(pid));
    if (stop) {
        QVERIFY(r.waitFor(QStringLiteral("child ")));
        r.run->stop();
    }
    QVERIFY(r.waitEnded());
    QCOMPARE(r.endLine, line);
    // `r` still exists at this point, so the processes were ended by the run itself and not by the
    // cleanup in ~Run(). The server's process id also serves as the id of its group.
    QVERIFY(gone(daemon));
    QVERIFY(gone(pid));
    QVERIFY(QTest::qWaitFor([&] { return processesInGroup(pid).isEmpty(); }, 10000));
}

void ServerRunTest::logStaysWithinItsBound() {
    const qint64 bound = 64 * 1024;
    Run r(true, bound);
    // Two older runs, 20 KB each: they go to make room before this run's output is cut.
    for (const char *name : {"2025-01-01T10-00-00.log", "2025-01-02T10-00-00.log"})
        QVERIFY(writeFile(r.logFolder() + u'/' + QLatin1String(name), QByteArray(20000, 'o')));
    // The flood is more than four times the bound of 65,536 bytes. "still here" is printed after
    // it, so seeing that text means the flood has gone through.
    QVERIFY(r.start({"--flood=300000", "--say=still here"}) > 0);
    QSignalSpy status(r.run.get(), &ServerRun::statusChanged);
    QVERIFY(r.waitFor(QStringLiteral("still here\r\n")));
    const QString notice = QStringLiteral("log full at 64 kB");
    QCOMPARE(r.notices, QStringList{notice});
    QCOMPARE(r.run->status(), notice);
    QCOMPARE(status.size(), 1);
    const QByteArray log = r.log();
    // The file fills the bound exactly, closing notice included. The total checked below can then
    // hold only if both older logs are gone, since even one would add 20,000 bytes.
    QCOMPARE(log.size(), bound);
    // The beginning of the output is what is kept, with the terminal's line ends as they came; the
    // cut falls at the end, where the notice gets a line of its own.
    QVERIFY(log.startsWith("vantamere server started\r\nxxxx"));
    QVERIFY(log.endsWith("\n" + notice.toUtf8() + "\n"));
    // The server's output goes on to the console all the same.
    QVERIFY(r.output.size() > 300000);
    qint64 total = 0;
    for (const QFileInfo &file : QDir(r.logFolder()).entryInfoList(QDir::Files))
        total += file.size();
    QVERIFY2(total <= bound, qPrintable(QString::number(total)));
    r.run->stop();
    QVERIFY(r.waitEnded());
    // Once the run has ended, the status joins how it ended and the log notice, so neither hides
    // the other.
    QCOMPARE(r.run->status(), QStringLiteral("signal 9 (SIGKILL) \u2014 ") + notice);
}

void ServerRunTest::logKeepsUpWithARunningServer() {
    Run r;
    QVERIFY(r.start({"--say=first words"}) > 0);
    QVERIFY(r.waitFor(QStringLiteral("first words\r\n")));
    // Written in blocks, yet what the server said is on disk soon, long before it ends.
    QVERIFY(QTest::qWaitFor([&] { return r.log().contains("first words\r\n"); }, 5000));
    // The server was given no exit option and is still running, so the text reached the disk
    // during the run and not when the log was closed.
    QVERIFY(r.run->isRunning());
    QVERIFY(r.notices.isEmpty());
}

// Runs the tests under a QCoreApplication, which gives them an event loop without a window. The
// moc file included after it is needed because a class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(ServerRunTest)
#include "tst_serverrun.moc"
