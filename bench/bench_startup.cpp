// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the user feels it: exec to the first painted window, and resident memory once
// started, for the launcher (sample game folder beside it) against a minimal Qt Widgets window of
// our own built in the same configuration. Interleaved runs, minimum and median of each.
//
// The first paint is the first flush of the whole main window to the platform, as Qt's widget
// painting log reports it (both programs log the same category, so both pay for it). Under an
// X server of our own (Xvfb) when there is one, else on the platform the environment names.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/BenchFigures.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int runs = 10;
// After the first paint: long enough for the launcher's start-up work (scan, display modes).
constexpr auto settle = std::chrono::milliseconds(1500);
constexpr auto paintTimeout = std::chrono::seconds(20);

struct Run {
    double firstPaintMilliseconds = 0;
    long long rssKilobytes = 0;
};

// Reads what is there within `wait`; false at the end of the output.
bool readSome(int fd, std::string &into, Clock::duration wait) {
    pollfd p{fd, POLLIN, 0};
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count());
    if (::poll(&p, 1, std::max(ms, 0)) <= 0)
        return true;
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    into.append(buffer, size_t(n));
    return true;
}

class Environment {
  public:
    void set(const std::string &name, const std::string &value) {
        unset(name);
        entries.push_back(name + "=" + value);
    }
    void unset(const std::string &name) {
        std::erase_if(entries, [&](const std::string &e) { return e.rfind(name + "=", 0) == 0; });
    }
    static Environment inherited() {
        Environment e;
        for (char **v = environ; *v; ++v)
            e.entries.emplace_back(*v);
        return e;
    }
    std::vector<char *> block() {
        std::vector<char *> out;
        for (std::string &e : entries)
            out.push_back(e.data());
        out.push_back(nullptr);
        return out;
    }

  private:
    std::vector<std::string> entries;
};

// One start: exec, the first whole-window flush, the memory once settled, then SIGTERM.
std::optional<Run> startOnce(const std::string &program, Environment env, std::string &why) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::string argv0 = program;
    char *argv[] = {argv0.data(), nullptr};
    auto envp = env.block();
    pid_t pid = -1;
    const Clock::time_point started = Clock::now();
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        why = program + ": " + std::strerror(spawned);
        return std::nullopt;
    }

    std::string log;
    std::optional<Clock::time_point> painted;
    bool open = true;
    while (open && !painted && Clock::now() - started < paintTimeout) {
        open = readSome(out[0], log, paintTimeout - (Clock::now() - started));
        const size_t flush = log.find("Flushing QRegion(");
        if (flush != std::string::npos && log.find(" of QMainWindow(", flush) != std::string::npos)
            painted = Clock::now();
    }
    std::optional<Run> result;
    if (painted) {
        for (const auto until = Clock::now() + settle; open && Clock::now() < until;)
            open = readSome(out[0], log, until - Clock::now());
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            result = Run{std::chrono::duration<double, std::milli>(*painted - started).count(),
                         BenchFigures::residentKilobytes(pid)};
            if (result->rssKilobytes <= 0)
                why = "no VmRSS for " + program;
        } else {
            why = program + " ended before it was measured";
        }
    } else {
        why = program + ": no painted window within the time allowed";
    }
    ::kill(pid, SIGTERM);
    for (const auto until = Clock::now() + std::chrono::seconds(5); open && Clock::now() < until;)
        open = readSome(out[0], log, until - Clock::now());
    if (open)
        ::kill(pid, SIGKILL);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    if (!result || result->rssKilobytes <= 0) {
        std::fprintf(stderr, "--- its output:\n%s\n", log.substr(0, 4000).c_str());
        return std::nullopt;
    }
    return result;
}

struct Summary {
    double min, median;
};

Summary summarize(const std::vector<double> &v) {
    return {BenchFigures::minimum(v), BenchFigures::median(v)};
}

}  // namespace

int main() {
    QTemporaryDir home;
    const QString apps = home.path() + QStringLiteral("/apps");
    const QString bundle = QDir::cleanPath(QStringLiteral(LAUNCHER_EXECUTABLE "/../../.."));
    if (!home.isValid() || !copyTree(bundle, apps + QStringLiteral("/Launcher.app")) ||
        !copyTree(QStringLiteral(FIXTURES_DIR "/sample-game"),
                  apps + QStringLiteral("/vantamere")) ||
        !copyTree(QStringLiteral(STANDIN_GAME_APP),
                  apps + QStringLiteral("/vantamere/vantamere.app"))) {
        std::fprintf(stderr, "could not lay out the launcher beside the sample game folder\n");
        return 1;
    }
    const std::string root = QFile::encodeName(home.path()).toStdString();
    const std::string launcher = root + "/apps/Launcher.app/Contents/MacOS/launcher";
    const std::string reference = REFERENCE_WINDOW;

    XServer x;
    Environment env = Environment::inherited();
    if (x.start()) {
        env.set("DISPLAY", x.display());
        env.set("QT_QPA_PLATFORM", "xcb");
    }
    env.unset("WAYLAND_DISPLAY");
    env.unset("QT_MESSAGE_PATTERN");
    env.set("QT_LOGGING_RULES", "qt.widgets.painting=true");
    env.set("HOME", root);
    env.set("XDG_CONFIG_HOME", root + "/config");
    env.set("XDG_DATA_HOME", root + "/data");
    QDir().mkpath(home.path() + QStringLiteral("/data"));
    std::printf("platform: %s%s\n", x.running() ? "xcb on Xvfb " : "",
                x.running() ? x.display().c_str() : qgetenv("QT_QPA_PLATFORM").constData());
    const QString loadBefore = BenchFigures::loadAverage();

    std::vector<double> paintL, paintR, rssL, rssR;
    for (int i = -1; i < runs; ++i) {  // run -1 warms the caches and writes the first preferences
        for (const bool isLauncher : {true, false}) {
            // A runtime folder of its own each time: no hand-over to a launcher just ended.
            const std::string runtime =
                root + "/run" + std::to_string(i) + (isLauncher ? "l" : "r");
            ::mkdir(runtime.c_str(), 0700);
            Environment e = env;
            e.set("XDG_RUNTIME_DIR", runtime);
            std::string why;
            const auto run = startOnce(isLauncher ? launcher : reference, e, why);
            if (!run) {
                std::fprintf(stderr, "bench_startup: %s\n", why.c_str());
                return 1;
            }
            if (i < 0)
                continue;
            (isLauncher ? paintL : paintR).push_back(run->firstPaintMilliseconds);
            (isLauncher ? rssL : rssR).push_back(double(run->rssKilobytes) / 1024.0);
        }
    }

    const Summary pl = summarize(paintL), pr = summarize(paintR);
    const Summary ml = summarize(rssL), mr = summarize(rssR);
    std::printf("exec -> first paint, %d runs each, interleaved (load %s, after: %s)\n", runs,
                qPrintable(loadBefore), qPrintable(BenchFigures::loadAverage()));
    std::printf("  launcher        min %7.1f ms   median %7.1f ms\n", pl.min, pl.median);
    std::printf("  minimal window  min %7.1f ms   median %7.1f ms\n", pr.min, pr.median);
    std::printf("  ratio           min %7.2f x    median %7.2f x    (target <= 1.10)\n",
                pl.min / pr.min, pl.median / pr.median);
    std::printf("resident memory %.1f s after the first paint\n",
                std::chrono::duration<double>(settle).count());
    std::printf("  launcher        min %7.1f MB   median %7.1f MB\n", ml.min, ml.median);
    std::printf("  minimal window  min %7.1f MB   median %7.1f MB\n", mr.min, mr.median);
    std::printf("  ratio           min %7.2f x    median %7.2f x    (target <= 1.15)\n",
                ml.min / mr.min, ml.median / mr.median);
    return 0;
}
