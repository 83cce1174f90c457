// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ClientStart.h"
#include "support/LaunchRecord.h"
#include "support/TestSupport.h"
#include "support/UntidyProcessState.h"

// Starts the installed game through ClientStart::start() and compares what arrived in the new
// process with what was asked for. The game leaves a LaunchRecord in its working folder, so the
// tests wait for that file there. start() gives 0 on success and an errno value on failure, and a
// failed start must leave no record. The tests also check that the ended client is collected and
// does not stay behind as a zombie.
class ClientStartTest : public QObject {
    Q_OBJECT
  private slots:
    void startsWithExactVectorEnvironmentAndFolder();
    void leavesNoChildBehind();
    void failures_data();
    void failures();

  private:
    static QString executableIn(const TestHome &home) {
        return home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    }
};

void ClientStartTest::startsWithExactVectorEnvironmentAndFolder() {
    TestHome home;
    home.installGame();
    // Each entry would change if the arguments went through a shell or were joined and split
    // again: an empty one, one with a blank, one with quotes and a semicolon, and one that is not
    // ASCII.
    const QStringList arguments{QStringLiteral("-w800"),
                                QString(),
                                QStringLiteral("two words"),
                                QStringLiteral("-xname \"P\";connect h"),
                                QString::fromUtf8("-l/maps/caf\u00e9"),
                                QStringLiteral("-d=no")};
    // The whole environment the client may have. The comparison below is exact, order included, so
    // a variable inherited from the test would fail it.
    const QList<QByteArray> environment{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1",
                                        "HOME=/somewhere"};
    // A folder whose name needs care on its way through the system.
    const QString folder = home.gameFolder() + QStringLiteral("/run here \u00e9");
    QVERIFY(QDir().mkpath(folder));

    // Neither success nor an errno value, so a result that was never assigned cannot pass.
    int result = -1;
    {
        // The scope ends the untidy state right after the start, before the test waits and
        // compares.
        const UntidyProcessState untidy;
        // The stray descriptor must lie beyond the three standard ones, or the empty descriptor
        // list expected below would prove nothing about it.
        QVERIFY(untidy.strayDescriptor() > 2);
        result = ClientStart::start(executableIn(home), arguments, environment, folder);
    }
    QCOMPARE(result, 0);
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(folder);
    QVERIFY(record);
    QCOMPARE(record->argv0, executableIn(home));
    QCOMPARE(record->arguments, arguments);
    QCOMPARE(record->environment, environment);
    QCOMPARE(record->workingDirectory, folder);
    QCOMPARE(record->descriptors, QList<int>());
    QCOMPARE(record->blockedSignals, QList<int>());
    QCOMPARE(record->ignoredSignals, QList<int>());
}

void ClientStartTest::leavesNoChildBehind() {
    TestHome home;
    home.installGame();
    QCOMPARE(ClientStart::start(executableIn(home), {}, {}, home.gameFolder()), 0);
    QVERIFY(LaunchRecord::waitFor(home.gameFolder()));
    // Once the client has ended it is collected: no child of ours is left, not even a zombie.
    // (WNOWAIT looks without collecting, so the test itself cannot do the collecting.)
    QVERIFY(QTest::qWaitFor(
        [] {
            // With WNOHANG, waitid returns 0 while a child still runs or waits to be collected.
            // Only -1 with ECHILD means that no child is left, so the polling goes on until then.
            siginfo_t info{};
            return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
        },
        10000));
}

void ClientStartTest::failures_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("expected");
    // Both paths are relative to the home's path, which failures() puts in front.
    QTest::newRow("missing program") << "apps/vantamere/none"
                                     << "apps/vantamere" << ENOENT;
    QTest::newRow("program not executable") << "apps/vantamere/vantamere.app/Contents/Info.plist"
                                            << "apps/vantamere" << EACCES;
    QTest::newRow("program is a folder") << "apps/vantamere/vantamere.app"
                                         << "apps/vantamere" << EACCES;
    // The program itself is good here, so ENOENT can come only from the folder: a failure to enter
    // it is reported the same way as a failure to run the program.
    QTest::newRow("missing working folder")
        << "apps/vantamere/vantamere.app/Contents/MacOS/vantamere"
        << "apps/gone" << ENOENT;
    QTest::newRow("empty program") << ""
                                   << "apps/vantamere" << ENOENT;
}

void ClientStartTest::failures() {
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(int, expected);
    TestHome home;
    home.installGame();
    // An empty program must stay empty. Joined to the home's path it would name a folder, and the
    // row would test the EACCES case instead of ENOENT.
    const QString path = program.isEmpty() ? QString() : home.path() + u'/' + program;
    QCOMPARE(ClientStart::start(path, {}, {}, home.path() + u'/' + folder), expected);
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(home.gameFolder())));
}

QTEST_GUILESS_MAIN(ClientStartTest)
#include "tst_clientstart.moc"
