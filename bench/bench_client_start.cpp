// SPDX-License-Identifier: GPL-3.0-or-later
// How long Play takes to reach the game: from the play request to the client's main(), against
// starting the same program with the same arguments, environment and folder with a bare
// posix_spawn. The stand-in game notes when its main() began; each run checks that the client
// really started, with the vector it was meant to get.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Launcher.h"
#include "core/launch/ClientEnvironment.h"
#include "core/launch/GameArguments.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "support/BenchFigures.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

constexpr double target = 1.5;  // Play may take at most this many times the bare spawn

qint64 monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The microseconds from `begun` to the started client's main(), or a negative value when no
// client with `arguments` started.
double toMain(const QString &folder, qint64 begun, const QStringList &arguments) {
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(folder, 10000);
    if (!record || record->arguments != arguments || record->mainEntered <= begun)
        return -1;
    return double(record->mainEntered - begun) / 1000.0;
}

void print(const char *what, const std::vector<double> &us) {
    std::printf("%-34s min %8.1f us   median %8.1f us   (%zu runs)\n", what,
                BenchFigures::minimum(us), BenchFigures::median(us), us.size());
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;

    TestHome home;
    home.installGame();
    Preferences::standard().setString(PreferenceKeys::name, QStringLiteral("Player"));
    LauncherServices services;
    services.terminate = [] {};
    // A launcher that has started a client with no server running is ending and starts no
    // other, so each play request gets a launcher of its own, made outside the timing.
    auto makeLauncher = [&] {
        auto launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        outlets(launcher).resolutions()->addItem(QStringLiteral("1024 x 768"));
        outlets(launcher).resolutions()->setCurrentIndex(0);
        return launcher;
    };

    const QString folder = home.gameFolder();
    const QString program = folder + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    auto settings = GameArguments::ClientSettings::read(Preferences::standard(), std::nullopt);
    settings.resolutionTitle = QStringLiteral("1024 x 768");
    const QStringList arguments = GameArguments::client(settings, std::nullopt);
    const QList<QByteArray> environment = ClientEnvironment::entries(environ);

    // The reference gets its vectors ready-made.
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes.append(a.toUtf8());
    std::vector<char *> av{const_cast<char *>(path.constData())};
    for (const QByteArray &b : bytes)
        av.push_back(const_cast<char *>(b.constData()));
    av.push_back(nullptr);
    std::vector<char *> ev;
    for (const QByteArray &e : environment)
        ev.push_back(const_cast<char *>(e.constData()));
    ev.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(folder);

    const QString record = LaunchRecord::fileIn(folder);
    std::vector<double> viaPlay, viaSpawn;
    for (int i = 0; i < pairs; ++i) {
        {
            const std::unique_ptr<Launcher> launcher = makeLauncher();
            QFile::remove(record);
            const qint64 begun = monotonicNanoseconds();
            if (!launcher->playFile(std::nullopt)) {
                std::fprintf(stderr, "bench_client_start: Play started no client\n");
                return 1;
            }
            const double us = toMain(folder, begun, arguments);
            if (us < 0) {
                std::fprintf(stderr, "bench_client_start: the client Play started never ran\n");
                return 1;
            }
            viaPlay.push_back(us);
        }

        QFile::remove(record);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
        // The launcher sends the client's output to a log; this one's goes nowhere.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        const qint64 begun = monotonicNanoseconds();
        const int rc = posix_spawn(&pid, path.constData(), &actions, nullptr, av.data(), ev.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            std::fprintf(stderr, "bench_client_start: posix_spawn failed\n");
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const double us = toMain(folder, begun, arguments);
        if (us < 0) {
            std::fprintf(stderr, "bench_client_start: the spawned client never ran\n");
            return 1;
        }
        viaSpawn.push_back(us);
    }

    std::printf("client start, play request to the game's main() (load %s):\n",
                qPrintable(BenchFigures::loadAverage()));
    print("Launcher::playFile", viaPlay);
    print("reference: bare posix_spawn", viaSpawn);
    const double medianRatio = BenchFigures::median(viaPlay) / BenchFigures::median(viaSpawn);
    const double minRatio = BenchFigures::minimum(viaPlay) / BenchFigures::minimum(viaSpawn);
    std::printf("Play / posix_spawn: median %.2f, min %.2f (target <= %.2f)\n", medianRatio,
                minRatio, target);
    return 0;
}
