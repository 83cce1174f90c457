// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LauncherApplication.h"
#include "platform/bundle/Bundle.h"
#include "support/LaunchRecord.h"
#include "support/TestSupport.h"

namespace {

// A copy of the built bundle beside a game folder with the stand-in game, and a home, data,
// configuration and runtime folder of its own, for launchers run as processes.
struct Installation {
    QTemporaryDir dir;
    QString bundle() const { return dir.path() + "/apps/Launcher.app"; }
    QString launcher() const { return bundle() + "/Contents/MacOS/launcher"; }
    QString game() const { return dir.path() + "/apps/vantamere"; }
    QString runtime() const { return dir.path() + "/run"; }
    QString socket() const {
        return runtime() + QStringLiteral("/vantamere-launcher-%1.socket").arg(::getuid());
    }

    bool make() {
        return dir.isValid() && copyTree(LAUNCHER_BUNDLE, bundle()) &&
               copyTree(STANDIN_GAME_APP, game() + "/vantamere.app") &&
               QDir().mkpath(game() + "/packages") && QDir().mkpath(dir.path() + "/config") &&
               QDir().mkpath(dir.path() + "/data") && QDir().mkpath(runtime()) &&
               QFile::setPermissions(runtime(),
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    void start(QProcess &process, const QString &program, const QStringList &arguments,
               const QString &workingDirectory = {}) const {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(workingDirectory.isEmpty() ? dir.path() : workingDirectory);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
    }
};

// The server was a grandchild of this test; once its launcher is gone it is ours (we are a
// subreaper), so it can be reaped here. True once it has ended.
bool serverEnded(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid)
        return true;
    return r < 0 && errno == ECHILD && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// QProcess::waitForFinished says false for a process that has already ended.
bool ends(QProcess &process, int timeoutMilliseconds = 20000) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMilliseconds);
}

// The child mode: a launcher process built from the program's own pieces that, once launching
// has finished, starts a server as its button does and prints the server's process id.
int runLauncherWithServer(int argc, char **argv) {
    QApplication app(argc, argv);
    Bundle::setMainBundlePath(QString::fromLocal8Bit(argv[2]));
    LauncherApplication application;
    QObject::connect(&application, &LauncherApplication::launched, [&application] {
        Launcher *launcher = application.launcher();
        launcher->multiplayerAction(nullptr);
        std::printf("server %d\n", int(launcher->serverProcess()));
        std::fflush(stdout);
    });
    return application.exec({QString::fromLocal8Bit(argv[0])});
}

}  // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0); }

    // Ending the launcher ends its server: a termination signal through the launcher's own way
    // out, a kill outright through the kernel.
    void serverEndsWithLauncher_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("cleanExit");
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    }
    void serverEndsWithLauncher() {
        QFETCH(int, signalNumber);
        QFETCH(bool, cleanExit);
        Installation inst;
        QVERIFY(inst.make());
        // A server that starts a daemon, as some do: in a session of its own, deaf to SIGHUP,
        // SIGTERM and SIGINT. It must end with the launcher too.
        QVERIFY(writeFile(inst.dir.path() + "/config/vantamere/launcher.ini",
                          "server_options=--daemon\n"));
        QProcess launcher;
        inst.start(launcher, QCoreApplication::applicationFilePath(),
                   {"--launcher-with-server", inst.bundle()});
        QVERIFY(launcher.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return launcher.canReadLine(); }, 20000));
        const QByteArray line = launcher.readLine().trimmed();
        QVERIFY2(line.startsWith("server "), line.constData());
        const pid_t server = line.mid(7).toInt();
        QVERIFY2(server > 0, line.constData());
        QVERIFY(::kill(server, 0) == 0);
        // Opened once it holds the id: a file caught empty, just made, must be looked at again.
        QFile daemonFile(inst.game() + "/daemon.pid");
        QVERIFY(
            QTest::qWaitFor([&] { return QFileInfo(daemonFile.fileName()).size() > 0; }, 10000));
        QVERIFY(daemonFile.open(QIODevice::ReadOnly));
        const pid_t daemon = daemonFile.readAll().toInt();
        QVERIFY(daemon > 0 && ::kill(daemon, 0) == 0);

        ::kill(pid_t(launcher.processId()), signalNumber);
        QVERIFY(ends(launcher, 10000));
        if (cleanExit) {
            QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
            QCOMPARE(launcher.exitCode(), 0);
        }
        const bool ended = QTest::qWaitFor([&] { return serverEnded(server); }, 10000);
        if (!ended) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
        QVERIFY2(ended, "the server outlived its launcher");
        const bool daemonEnded = QTest::qWaitFor([&] { return serverEnded(daemon); }, 10000);
        if (!daemonEnded) {
            ::kill(daemon, SIGKILL);
            ::waitpid(daemon, nullptr, 0);
        }
        QVERIFY2(daemonEnded, "the server's daemon outlived its launcher");
    }

    // A second launcher hands its document to the first, which plays it and, with no server
    // running, ends; the second ends at once. The path is relative to where the second started.
    void secondLauncherHandsItsDocumentOver() {
        Installation inst;
        QVERIFY(inst.make());
        QFile map(inst.game() + "/packages/arena.vmz");
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.close();

        QProcess first;
        inst.start(first, inst.launcher(), {});
        QVERIFY(first.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(inst.socket()); }, 20000));

        QProcess second;
        inst.start(second, inst.launcher(), {"arena.vmz", "no-such-file.vmz"},
                   inst.game() + "/packages");
        QVERIFY(ends(second, 20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        const auto record = LaunchRecord::waitFor(inst.game(), 20000);
        QVERIFY(record);
        QVERIFY2(record->arguments.contains("-l" + inst.game() + "/packages/arena"),
                 qPrintable(record->arguments.join(' ')));
        QVERIFY(ends(first, 20000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(inst.socket()));
    }

    // Several files and addresses at once (a file manager's multi-select) start one client: the
    // launcher ends with it, and nothing after it plays. The same when they are handed to a
    // launcher that runs.
    void severalRequestsStartOneClient_data() {
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("among the first launcher's arguments") << false;
        QTest::newRow("handed to a running launcher") << true;
    }
    void severalRequestsStartOneClient() {
        QFETCH(bool, handedOver);
        Installation inst;
        QVERIFY(inst.make());
        for (const char *name : {"one.vmz", "two.vmz"})
            QVERIFY(writeFile(inst.game() + "/packages/" + name, {}));
        const QStringList requests{inst.game() + "/packages/one.vmz",
                                   inst.game() + "/packages/two.vmz", "vantamere://a.example",
                                   "vantamere://b.example"};
        QProcess first, second;
        if (handedOver) {
            inst.start(first, inst.launcher(), {});
            QVERIFY(first.waitForStarted());
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(inst.socket()); }, 20000));
            inst.start(second, inst.launcher(), requests);
            QVERIFY(ends(second, 20000));
            QCOMPARE(second.exitCode(), 0);
        } else {
            inst.start(first, inst.launcher(), requests);
            QVERIFY(first.waitForStarted());
        }
        QVERIFY(ends(first, 20000));
        QCOMPARE(first.exitCode(), 0);
        // Every client the launcher started is ours now; once they have all ended, their lines
        // are all in the log.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }

        QFile log(inst.game() + "/launch-log.txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().count('\n'), 1);
        const auto record = LaunchRecord::read(inst.game());
        QVERIFY(record);
        QVERIFY2(record->arguments.contains("-l" + inst.game() + "/packages/one"),
                 qPrintable(record->arguments.join(' ')));
    }

    // Started through a linked folder (~/Games a link, say), the launcher takes a map opened
    // through that link as lying in its game folder.
    void mapThroughALinkedFolderPlays() {
        Installation inst;
        QVERIFY(inst.make());
        QVERIFY(writeFile(inst.game() + "/packages/l.vmz", {}));
        const QString linked = inst.dir.path() + "/Games";
        QVERIFY(QFile::link(inst.dir.path() + "/apps", linked));
        QProcess launcher;
        inst.start(launcher, linked + "/Launcher.app/Contents/MacOS/launcher",
                   {linked + "/vantamere/packages/l.vmz"});
        QVERIFY(launcher.waitForStarted());
        const auto record = LaunchRecord::waitFor(inst.game(), 20000);
        QVERIFY(record);
        QVERIFY2(record->arguments.contains("-l" + QFileInfo(inst.game()).canonicalFilePath() +
                                            "/packages/l"),
                 qPrintable(record->arguments.join(' ')));
        QVERIFY(ends(launcher, 20000));
    }

    // The launcher's own options answer on the terminal. Help and version need no display (the
    // rows without one would end with Qt's "could not connect to display" otherwise) and reach
    // no running launcher; an unknown option stops before the window; an argument that names
    // nothing to open gets a line of its own while the rest are still opened. "~" is the
    // installation, "%V" the version.
    void launcherArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");  // a prefix of standard output
        QTest::addColumn<QStringList>(
            "errors");  // the lines of standard error that start "launcher"
        QTest::addColumn<bool>("plays");
        const QString map = "~/apps/vantamere/packages/arena.vmz";
        QTest::newRow("help") << QStringList{"--help"} << false << 0
                              << "Usage: launcher [--help] [--version] [FILE…] [vantamere://"
                              << QStringList{} << false;
        QTest::newRow("version") << QStringList{"--version"} << false << 0
                                 << "vantamere launcher %V\n"
                                 << QStringList{} << false;
        QTest::newRow("version with other arguments")
            << QStringList{"--bogus", map, "--version", "--help"} << false << 0
            << "vantamere launcher %V\n"
            << QStringList{} << false;
        QTest::newRow("help after a Qt option and its value")
            << QStringList{"-style", "fusion", "--help"} << false << 0 << "Usage: launcher"
            << QStringList{} << false;
        QTest::newRow("unknown option")
            << QStringList{map, "--bogus", "-x"} << true << 2 << ""
            << QStringList{"launcher: unknown option '--bogus'"} << false;
        QTest::newRow("unknown option without a display")
            << QStringList{"--bogus"} << false << 2 << ""
            << QStringList{"launcher: unknown option '--bogus'"} << false;
        QTest::newRow("plain start without a display")
            << QStringList{map} << false << 1 << ""
            << QStringList{"launcher: no display to open the window on: DISPLAY and "
                           "WAYLAND_DISPLAY name none that answers"}
            << false;
        QTest::newRow("Qt's own options")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", map} << false
            << 0 << "" << QStringList{} << true;
        QTest::newRow("missing file named, the rest opened")
            << QStringList{"/no/such/map.vmz", map} << true << 0 << ""
            << QStringList{"launcher: '/no/such/map.vmz': no such file"} << true;
        QTest::newRow("empty argument") << QStringList{"", map} << true << 0 << ""
                                        << QStringList{"launcher: '': no such file"} << true;
        QTest::newRow("folder") << QStringList{"~/apps", map} << true << 0 << ""
                                << QStringList{"launcher: '~/apps': is a folder, not a map or demo"}
                                << true;
        QTest::newRow("a file named like an option, after --")
            << QStringList{"--", "-arena.vmz"} << true << 0 << "" << QStringList{} << true;
    }
    void launcherArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QStringList, errors);
        QFETCH(bool, plays);
        Installation inst;
        QVERIFY(inst.make());
        QVERIFY(writeFile(inst.game() + "/packages/arena.vmz", {}));
        QVERIFY(writeFile(inst.game() + "/packages/-arena.vmz", {}));
        for (QString &argument : arguments)
            argument.replace("~", inst.dir.path());
        for (QString &line : errors)
            line.replace("~", inst.dir.path());
        const QString version = Bundle(inst.bundle())
                                    .objectForInfoDictionaryKey("CFBundleShortVersionString")
                                    .toString();
        out.replace("%V", version);

        // Stands where a running launcher's socket would: whatever connects is a hand-over.
        QLocalServer running;
        if (!plays)
            QVERIFY(running.listen(inst.socket()));

        QProcess launcher;
        QProcessEnvironment env = inst.environment();
        if (!display) {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        launcher.setProcessEnvironment(env);
        launcher.setWorkingDirectory(inst.game() + "/packages");
        launcher.start(inst.launcher(), arguments);
        QVERIFY(launcher.waitForStarted());
        QVERIFY(ends(launcher, 20000));
        const QString stdOut = QString::fromLocal8Bit(launcher.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(launcher.readAllStandardError());
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QVERIFY2(launcher.exitCode() == exitCode, qPrintable(stdErr));
        QVERIFY2(stdOut.left(out.size()) == out, qPrintable(stdOut));
        if (!out.isEmpty() && out.startsWith("Usage"))
            QVERIFY(stdOut.contains("--version"));
        QStringList ours;
        for (const QString &line : stdErr.split('\n'))
            if (line.startsWith("launcher:"))
                ours.append(line);
        QCOMPARE(ours, errors);
        if (exitCode == 2) {
            QVERIFY(stdOut.isEmpty());
            QVERIFY(stdErr.contains("Usage: launcher"));
        }
        if (plays) {
            const auto record = LaunchRecord::waitFor(inst.game(), 20000);
            QVERIFY(record);
            QVERIFY2(record->arguments.contains("-l" + inst.game() + "/packages/" +
                                                (arguments.contains("--") ? "-arena" : "arena")),
                     qPrintable(record->arguments.join(' ')));
        } else {
            QVERIFY(!LaunchRecord::read(inst.game()));
            QVERIFY(!running.waitForNewConnection(0));
        }
    }

    // Usage names the program as it was invoked, such as a link on PATH.
    void usageNamesTheInvokedProgram() {
        Installation inst;
        QVERIFY(inst.make());
        QVERIFY(QDir().mkpath(inst.dir.path() + "/bin"));
        const QString command = inst.dir.path() + "/bin/vantamere-launcher";
        QVERIFY(QFile::link(inst.launcher(), command));
        QProcess launcher;
        launcher.setProcessEnvironment(inst.environment());
        launcher.start(command, {"--nonsense"});
        QVERIFY(ends(launcher, 20000));
        QCOMPARE(launcher.exitCode(), 2);
        const QByteArray errors = launcher.readAllStandardError();
        QVERIFY2(errors.contains("vantamere-launcher: unknown option '--nonsense'\n"
                                 "Usage: vantamere-launcher "),
                 errors.constData());
    }

    // A game address among the first launcher's arguments reaches the game once launching
    // has finished.
    void addressAmongTheLauncherArgumentsConnects() {
        Installation inst;
        QVERIFY(inst.make());
        QProcess launcher;
        inst.start(launcher, inst.launcher(), {"vantamere://play.example.org:28785"});
        QVERIFY(launcher.waitForStarted());
        const auto record = LaunchRecord::waitFor(inst.game(), 20000);
        QVERIFY(record);
        QVERIFY2(!record->arguments.isEmpty() &&
                     record->arguments.last().endsWith(";connect play.example.org"),
                 qPrintable(record->arguments.join(' ')));
        QVERIFY(ends(launcher, 20000));
    }
};

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--launcher-with-server") == 0)
        return runLauncherWithServer(argc, argv);
    QApplication app(argc, argv);
    LifecycleTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lifecycle.moc"
