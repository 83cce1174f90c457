// SPDX-License-Identifier: GPL-3.0-or-later
// How long a client start takes, from the play request to the game's exec, against spawning the
// same program with the same arguments, environment and folder directly with posix_spawn.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Launcher.h"
#include "core/launch/ClientEnvironment.h"
#include "core/launch/GameCommandLine.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/process/ClientStart.h"
#include "platform/storage/Preferences.h"
#include "support/BenchFigures.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

struct Figures {
    double median = 0, mean = 0;
};

Figures summarize(const std::vector<double> &us) {
    return {BenchFigures::median(us),
            std::accumulate(us.begin(), us.end(), 0.0) / double(us.size())};
}

void print(const char *what, const Figures &f, int runs) {
    std::printf("%-34s median %8.1f us   mean %8.1f us   (%d runs)\n", what, f.median, f.mean,
                runs);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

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

    const QString program =
        home.gameFolder() + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    auto settings = GameCommandLine::ClientSettings::read(Preferences::standard(), std::nullopt);
    settings.resolutionTitle = QStringLiteral("1024 x 768");
    const QStringList arguments = GameCommandLine::client(settings, std::nullopt);
    const QList<QByteArray> environment = ClientEnvironment::entries(environ);

    std::vector<double> viaPlayFile, viaClientStart, viaSpawn;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        const std::unique_ptr<Launcher> launcher = makeLauncher();
        clock.start();
        if (!launcher->playFile(std::nullopt)) {
            std::fprintf(stderr, "playFile failed\n");
            return 1;
        }
        viaPlayFile.push_back(double(clock.nsecsElapsed()) / 1000.0);

        clock.start();
        if (ClientStart::start(program, arguments, environment, home.gameFolder()) != 0) {
            std::fprintf(stderr, "ClientStart failed\n");
            return 1;
        }
        viaClientStart.push_back(double(clock.nsecsElapsed()) / 1000.0);

        // The reference gets its vectors ready-made and reaps its child outside the timing.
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
        const QByteArray folder = QFile::encodeName(home.gameFolder());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
        pid_t pid = -1;
        clock.start();
        const int rc = posix_spawn(&pid, path.constData(), &actions, nullptr, av.data(), ev.data());
        viaSpawn.push_back(double(clock.nsecsElapsed()) / 1000.0);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            std::fprintf(stderr, "posix_spawn failed\n");
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }

    std::printf("client start, play request to the game's exec:\n");
    print("Launcher::playFile", summarize(viaPlayFile), runs);
    print("ClientStart::start (platform only)", summarize(viaClientStart), runs);
    print("reference: posix_spawn", summarize(viaSpawn), runs);
    return 0;
}
