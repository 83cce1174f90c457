// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include "core/launch/ClientLaunch.h"
#include "support/LaunchRecord.h"
#include "support/TestSupport.h"

namespace {

// Keeps just the nine permission bits, so the result compares directly with an octal literal such
// as 0600. A path that stat cannot reach gives -1, which no mode can equal.
int modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Sorted by name. The names begin with the date, as in "2025-02-01T10-00-00.log", so this puts the
// oldest run first and last() is the newest. A missing folder gives an empty list.
QStringList runLogsIn(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("20*.log")}, QDir::Files, QDir::Name);
}

}  // namespace

// Each test row gets its own home with the game installed, builds a ClientLaunch on the log folder
// and spies on started(). That signal carries the pid and the log path, which are then checked
// against what the game wrote and what lies in the folder.
class ClientLaunchTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        home = std::make_unique<TestHome>();
        home->installGame();
        // Just a path: the rows decide whether a folder, a plain file or nothing is there when the
        // launch begins.
        logs = home->stateFolder() + QStringLiteral("/client-logs");
    }
    // Qt Test runs this after a failed test too, so no home outlives its row.
    void cleanup() { home.reset(); }

    void startsAndKeepsItsOutput_data();
    void startsAndKeepsItsOutput();
    void failedStartLeavesNoLog_data();
    void failedStartLeavesNoLog();
    void unusableLogFolderStillStartsTheClient();
    void endingRefusesEveryLaterStart();

  private:
    // A program of nullopt describes a game that names no executable. The test's own environment
    // is passed on.
    GameStart start(std::optional<QString> program) const {
        return GameStart::describe(home->gameFolder(), std::move(program),
                                   {QStringLiteral("-w800")}, environ);
    }
    QString executable() const {
        return home->gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    }
    // The pids the stand-in game logged as started.
    QStringList startedClients() const {
        QFile file(home->gameFolder() + QStringLiteral("/launch-log.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the final line feed, so the list has one
        // entry per logged start.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<TestHome> home;
    QString logs;
};

void ClientLaunchTest::startsAndKeepsItsOutput_data() {
    QTest::addColumn<int>("oldRuns");
    QTest::addColumn<bool>("openFolder");
    QTest::newRow("no folder yet") << 0 << false;
    // The new run comes first; then the oldest beyond the bound go and the folder is closed.
    QTest::newRow("full folder, open to others") << ClientLaunch::clientRunsKept << true;
}

void ClientLaunchTest::startsAndKeepsItsOutput() {
    QFETCH(int, oldRuns);
    QFETCH(bool, openFolder);
    // Padding to two digits ("01", "02") keeps name order equal to date order, on which the choice
    // of the oldest log rests.
    for (int day = 1; day <= oldRuns; ++day)
        QVERIFY(writeFile(
            logs + QStringLiteral("/2025-02-%1T10-00-00.log").arg(day, 2, 10, QLatin1Char('0')),
            "old\n"));
    // This is mode 0705. The launch has to bring it back to 0700, which is checked at the end.
    if (openFolder)
        QVERIFY(QFile::setPermissions(logs, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));

    ClientLaunch launch(logs);
    QSignalSpy started(&launch, &ClientLaunch::started);
    QVERIFY(launch.launch(start(executable())));
    QCOMPARE(started.size(), 1);
    const qint64 pid = started.first().at(0).toLongLong();
    const QString logPath = started.first().at(1).toString();
    QVERIFY(pid > 0);
    QCOMPARE(QFileInfo(logPath).path(), logs);

    QVERIFY(LaunchRecord::waitFor(home->gameFolder()));
    QCOMPARE(startedClients(), QStringList{QStringLiteral("client %1").arg(pid)});
    // The launch record and the client's output are separate files, so the record's arrival does
    // not show that the warning has reached the log. Hence the polling.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QFile file(logPath);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("client warning");
        },
        10000));
    const QStringList kept = runLogsIn(logs);
    // With no old runs this is 1. With a full folder it stays at the bound.
    QCOMPARE(kept.size(), qMin(oldRuns + 1, ClientLaunch::clientRunsKept));
    QCOMPARE(kept.last(), QFileInfo(logPath).fileName());
    QCOMPARE(modeOf(logPath), 0600);
    QCOMPARE(modeOf(logs), 0700);
    QVERIFY(!launch.endingWithClient());
}

void ClientLaunchTest::failedStartLeavesNoLog_data() {
    QTest::addColumn<bool>("hasProgram");
    QTest::newRow("program gone") << true;
    QTest::newRow("no executable named") << false;
}

void ClientLaunchTest::failedStartLeavesNoLog() {
    QFETCH(bool, hasProgram);
    ClientLaunch launch(logs);
    QSignalSpy started(&launch, &ClientLaunch::started);
    const std::optional<QString> program =
        hasProgram ? std::optional(home->gameFolder() + QStringLiteral("/missing")) : std::nullopt;
    QVERIFY(!launch.launch(start(program)));
    // A refused start must give no signal, as a listener would take it for a running client.
    QCOMPARE(started.size(), 0);
    QCOMPARE(runLogsIn(logs), QStringList());
}

void ClientLaunchTest::unusableLogFolderStillStartsTheClient() {
    QVERIFY(writeFile(logs, "a file where the folder belongs\n"));
    ClientLaunch launch(logs);
    QSignalSpy started(&launch, &ClientLaunch::started);
    QVERIFY(launch.launch(start(executable())));
    QCOMPARE(started.size(), 1);
    // An empty path in the signal tells the listener that this run has no log.
    QCOMPARE(started.first().at(1).toString(), QString());
    QVERIFY(LaunchRecord::waitFor(home->gameFolder()));
    QVERIFY(QFileInfo(logs).isFile());
}

void ClientLaunchTest::endingRefusesEveryLaterStart() {
    ClientLaunch launch(logs);
    QSignalSpy started(&launch, &ClientLaunch::started);
    QVERIFY(launch.launch(start(executable())));
    launch.endWithClient();
    QVERIFY(launch.endingWithClient());
    QVERIFY(!launch.launch(start(executable())));
    QCOMPARE(started.size(), 1);
    QVERIFY(LaunchRecord::waitFor(home->gameFolder()));
    // Gives a second client, had one been started after all, time to log its pid. Counting at once
    // could pass too early.
    QTest::qWait(200);
    QCOMPARE(startedClients().size(), 1);
}

QTEST_GUILESS_MAIN(ClientLaunchTest)
#include "tst_clientlaunch.moc"
