// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ClientStart.h"
#include "platform/process/ClientWatcher.h"
#include "support/TestSupport.h"

namespace {

// The stand-in game started as a watched client in the game folder of `home`, its output in
// "output.txt" there.
struct Game {
    // Members are destroyed after the destructor's body, so the game is killed before its home
    // goes away.
    TestHome home;
    // Stays -1 when the start fails, so tests check for a pid above 0 first.
    pid_t pid = -1;

    explicit Game(const QStringList &arguments) {
        home.installGame();
        const QString output = home.gameFolder() + QStringLiteral("/output.txt");
        // The test's own copy of the descriptor is closed after the start, and the output is read
        // back later through the file's name.
        const int fd = ::open(QFile::encodeName(output).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ClientStart::Started started = ClientStart::startWatched(
            home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere"),
            arguments, {}, home.gameFolder(), fd);
        ::close(fd);
        pid = started.error == 0 ? started.pid : -1;
    }
    ~Game() {
        // The negative pid signals the whole process group, so a forked child ends too. The guard
        // is needed: with pid at -1 the call would aim at process 1.
        if (pid > 0)
            ::kill(-pid, SIGKILL);
    }
    // The pid the stand-in printed as "child PID", or 0 before it has.
    pid_t child() const {
        QFile file(home.gameFolder() + QStringLiteral("/output.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // For a line "child 1234", mid(6) leaves "1234". Text that is no number gives 0, the same
        // as no line yet.
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("child "))
                return pid_t(line.mid(6).toInt());
        return 0;
    }
};

// Signal 0 sends nothing and only asks whether the process exists. A zombie still exists, so true
// means the process has ended and has been collected as well.
bool gone(pid_t pid) {
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

}  // namespace

// Each test starts a Game, puts a ClientWatcher on its pid and follows ended(), whose argument is
// a raw wait status. The game counts as running while a process of its group lives, not merely
// while the first one does.
class ClientWatcherTest : public QObject {
    Q_OBJECT
  private slots:
    void reportsHowTheGameEnded_data();
    void reportsHowTheGameEnded();
    void aForkedChildKeepsTheGameRunning();
    void stopEndsTheWholeGroup_data();
    void stopEndsTheWholeGroup();
    void aWatcherDestroyedLetsTheGamePlayOn();
};

void ClientWatcherTest::reportsHowTheGameEnded_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exited");
    QTest::addColumn<int>("code");
    QTest::newRow("status 0") << QStringList() << true << 0;
    QTest::newRow("status 1 at once") << QStringList{"--exit=1"} << true << 1;
    // When exited is false, code holds the signal that ended the game, read with WTERMSIG, and not
    // an exit status.
    QTest::newRow("crash") << QStringList{"--raise=11"} << false << SIGSEGV;
}

void ClientWatcherTest::reportsHowTheGameEnded() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, exited);
    QFETCH(int, code);
    Game game(arguments);
    QVERIFY(game.pid > 0);
    ClientWatcher watcher(game.pid);
    // The game leads its own group. The cleanup in ~Game depends on this as well, since it signals
    // the group by the game's pid.
    QCOMPARE(watcher.processGroup(), game.pid);
    QSignalSpy ended(&watcher, &ClientWatcher::ended);
    // wait() sees only signals that arrive while it runs, so nothing that turns the event loop may
    // come between creating the spy and this line.
    QVERIFY(ended.wait(15000));
    QVERIFY(!watcher.isRunning());
    const int status = ended.at(0).at(0).toInt();
    QCOMPARE(WIFEXITED(status), exited);
    QCOMPARE(exited ? WEXITSTATUS(status) : WTERMSIG(status), code);
    // Collected: no zombie is left.
    QVERIFY(gone(game.pid));
}

void ClientWatcherTest::aForkedChildKeepsTheGameRunning() {
    Game game({"--fork-linger"});
    QVERIFY(game.pid > 0);
    ClientWatcher watcher(game.pid);
    QSignalSpy ended(&watcher, &ClientWatcher::ended);
    QVERIFY(QTest::qWaitFor([&] { return game.child() > 0; }, 15000));
    const pid_t child = game.child();
    // The first process has ended; its child plays on, and so the game runs.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // With WNOHANG, waitid also returns 0 when nothing has ended yet and leaves si_pid at
            // 0, so the pid has to be compared. WNOWAIT leaves the zombie for the watcher to
            // collect.
            siginfo_t info{};
            return waitid(P_PID, id_t(game.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == game.pid;
        },
        15000));
    // Several polls of the group pass in this time, and none may report an end while the child
    // lives.
    QVERIFY(!ended.wait(3 * ClientWatcher::groupPollMilliseconds));
    QVERIFY(watcher.isRunning());
    QVERIFY(::kill(child, SIGKILL) == 0);
    QVERIFY(ended.wait(15000));
    // The status is that of the first process, which exited with 0, and not the SIGKILL that ended
    // the child.
    QVERIFY(WIFEXITED(ended.at(0).at(0).toInt()));
    QCOMPARE(WEXITSTATUS(ended.at(0).at(0).toInt()), 0);
}

void ClientWatcherTest::stopEndsTheWholeGroup_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal");
    // Both rows make the same stop() call. The signal in the status shows whether SIGTERM was
    // enough or SIGKILL had to follow.
    QTest::newRow("ends on SIGTERM") << QStringList{"--fork-linger", "--run"} << SIGTERM;
    QTest::newRow("ignores SIGTERM")
        << QStringList{"--ignore-term", "--fork-linger", "--run"} << SIGKILL;
}

void ClientWatcherTest::stopEndsTheWholeGroup() {
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    Game game(arguments);
    QVERIFY(game.pid > 0);
    ClientWatcher watcher(game.pid);
    QSignalSpy ended(&watcher, &ClientWatcher::ended);
    // The child must exist before stop(), or the test would not show that the group as a whole is
    // ended.
    QVERIFY(QTest::qWaitFor([&] { return game.child() > 0; }, 15000));
    const pid_t child = game.child();
    watcher.stop(300);
    QVERIFY(ended.wait(15000));
    const int status = ended.at(0).at(0).toInt();
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);
    // Nothing of the group is left alive, the child that lingered included.
    QVERIFY(processesInGroup(game.pid).isEmpty());
    // The child is not the test's own, so another process collects it after the game is gone,
    // which can take a moment.
    QVERIFY(QTest::qWaitFor([&] { return gone(child); }, 5000));
    // Once it has ended, Stop sends nothing: the group's id may belong to another by now.
    watcher.stop(300);
}

void ClientWatcherTest::aWatcherDestroyedLetsTheGamePlayOn() {
    Game game({"--run"});
    QVERIFY(game.pid > 0);
    {
        ClientWatcher watcher(game.pid);
        // Turns the event loop so that the watcher has really begun its work before it is
        // destroyed.
        QTest::qWait(100);
    }
    QTest::qWait(300);
    QVERIFY(!gone(game.pid));
    QCOMPARE(processesInGroup(game.pid), QList<int>{game.pid});
    // Still collected when it ends.
    QVERIFY(::kill(game.pid, SIGTERM) == 0);
    // No watcher is left, yet gone() needs the process to be collected, so the collecting cannot
    // depend on the watcher's life.
    QVERIFY(QTest::qWaitFor([&] { return gone(game.pid); }, 15000));
}

QTEST_GUILESS_MAIN(ClientWatcherTest)
#include "tst_clientwatcher.moc"
