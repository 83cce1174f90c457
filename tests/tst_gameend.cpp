// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <csignal>

#include <sys/wait.h>

#include "core/launch/GameEnd.h"

// Checks how a wait status and a running time become a verdict on how the game ended, and how a
// running time is written out. fromWaitStatus() builds a GameEnd from the two numbers and then
// sets its stopped flag, which must happen before failed() and failedStart() are asked. The
// statuses are made with W_EXITCODE, so no process has to run. duration() checks the formatting by
// itself.
class GameEndTest : public QObject {
    Q_OBJECT
  private slots:
    void fromWaitStatus_data();
    void fromWaitStatus();
    void duration_data();
    void duration();
};

void GameEndTest::fromWaitStatus_data() {
    QTest::addColumn<int>("waitStatus");
    QTest::addColumn<qint64>("ran");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("failedStart");
    QTest::addColumn<QString>("signalName");
    // Kept as plain int, so the column needs no metatype declaration for the enum.
    const int exited = int(GameEnd::Kind::Exited), signalled = int(GameEnd::Kind::Signalled);
    QTest::newRow("status 0 at once")
        << W_EXITCODE(0, 0) << qint64(10) << false << exited << 0 << false << false << "";
    QTest::newRow("status 1 at once")
        << W_EXITCODE(1, 0) << qint64(10) << false << exited << 1 << true << true << "";
    // With the next row this fixes the limit: at 4999 ms a failure still counts as a failed start,
    // at 5000 ms it is a failure but no longer of the start.
    QTest::newRow("status 1 just within the start")
        << W_EXITCODE(1, 0) << qint64(4999) << false << exited << 1 << true << true << "";
    QTest::newRow("status 1 after the start")
        << W_EXITCODE(1, 0) << qint64(5000) << false << exited << 1 << true << false << "";
    QTest::newRow("crash") << W_EXITCODE(0, SIGSEGV) << qint64(10) << false << signalled << SIGSEGV
                           << true << true << "SIGSEGV";
    // 0x80 is the core dump flag in a wait status and must not end up in the signal number, so the
    // code stays SIGABRT.
    QTest::newRow("crash with a core dump")
        << (W_EXITCODE(0, SIGABRT) | 0x80) << qint64(60000) << false << signalled << SIGABRT << true
        << false << "SIGABRT";
    // The stopped flag clears both failures although the game died by a signal within the start;
    // kind, code and signal name still tell what happened.
    QTest::newRow("stopped by the player") << W_EXITCODE(0, SIGKILL) << qint64(10) << true
                                           << signalled << SIGKILL << false << false << "SIGKILL";
    // -1 stands for having no status. It must not be decoded as one, and not knowing the end is
    // not reported as a failure.
    QTest::newRow("not collected")
        << -1 << qint64(10) << false << int(GameEnd::Kind::Unknown) << 0 << false << false << "";
}

void GameEndTest::fromWaitStatus() {
    QFETCH(int, waitStatus);
    QFETCH(qint64, ran);
    QFETCH(bool, stopped);
    GameEnd end = GameEnd::from(waitStatus, ran);
    end.stopped = stopped;
    QTEST(int(end.kind), "kind");
    QTEST(end.code, "code");
    QTEST(end.failed(), "failed");
    QTEST(end.failedStart(), "failedStart");
    QTEST(end.signalName(), "signalName");
    QCOMPARE(end.runMilliseconds, ran);
}

void GameEndTest::duration_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0:00";
    QTest::newRow("negative") << qint64(-5) << "0:00";
    // Part seconds are cut off, not rounded: 7999 ms is 7 s.
    QTest::newRow("seconds") << qint64(7999) << "0:07";
    QTest::newRow("minutes") << qint64((12 * 60 + 34) * 1000) << "12:34";
    // 3723 seconds: once there are hours, the minutes are filled up to two digits, as in
    // "1:02:03".
    QTest::newRow("hours") << qint64((3600 + 2 * 60 + 3) * 1000) << "1:02:03";
}

void GameEndTest::duration() {
    QFETCH(qint64, milliseconds);
    QTEST(GameEnd::duration(milliseconds), "text");
}

QTEST_APPLESS_MAIN(GameEndTest)
#include "tst_gameend.moc"
