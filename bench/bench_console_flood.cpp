// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in server floods its terminal with short lines. Interleaved runs measure a plain
// blocking reader of that output through a pseudo-terminal, the console fed through a server run
// with its page shown, and the same with the run's log written: ingest rate and CPU time per MB
// against the plain reader's (at least 5 pairs by default). A run of its own then measures the
// longest stall of the event loop and memory growth. Every byte must arrive (and be in the log),
// or the benchmark fails.
//
//   bench_console_flood [megabytes] [runs] [screenshot.png]

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <errno.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "WindowDescription.h"
#include "console/ConsoleView.h"
#include "core/server/ServerRun.h"
#include "support/BenchFigures.h"

namespace {

constexpr long long megabyte = 1024 * 1024;

// The stand-in server: numbered short lines, written as fast as the terminal takes them.
int writeFlood(long long bytes) {
    static char buffer[64 * 1024];
    long long written = 0;
    long long line = 0;
    while (written < bytes) {
        size_t used = 0;
        while (used + 64 < sizeof buffer) {
            const int n =
                std::snprintf(buffer + used, sizeof buffer - used,
                              "tick %010lld player %lld joined the game\n", line, line % 97);
            used += size_t(n);
            ++line;
        }
        size_t off = 0;
        while (off < used) {
            const ssize_t n = write(STDOUT_FILENO, buffer + off, used - off);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            off += size_t(n);
        }
        written += (long long)used;
    }
    return 0;
}

qint64 processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What the writer sends for `megabytes`, as the reader receives it: the terminal turns each line
// feed into a carriage return and a line feed.
long long expectedBytes(long long megabytes) {
    const long long bytes = megabytes * megabyte;
    char line[128];
    long long written = 0, block = 0, lines = 0;
    for (long long n = 0; written < bytes; ++n) {
        const int size = std::snprintf(line, sizeof line,
                                       "tick %010lld player %lld joined the game\n", n, n % 97);
        // writeFlood sends whole buffers of lines.
        if (block + 64 >= 64 * 1024) {
            written += block;
            block = 0;
            if (written >= bytes)
                break;
        }
        block += size;
        ++lines;
    }
    return written + lines;
}

struct Result {
    long long bytes = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double longestGapMilliseconds = 0, p99GapMilliseconds = 0;
    double rssGrowthMb = 0, rssPeakGrowthMb = 0;
    long long chunks = 0;
    long long loggedBytes = -1;  // what its log holds, for a logged run
    double mbPerSecond() const { return double(bytes) / megabyte / seconds; }
    double cpuMsPerMb() const { return cpuSeconds * 1000 / (double(bytes) / megabyte); }
};

// A blocking read loop on the terminal's master side, nothing else.
Result plainReader(const QByteArray &self, long long megabytes) {
    const QByteArray amount = QByteArray::number(megabytes);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(self.constData(), self.constData(), "--write", amount.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    Result result;
    if (child < 0)
        return result;
    static char buffer[64 * 1024];
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = processCpuNs();
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes += n;
            ++result.chunks;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the writer has gone
        }
    }
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = double(processCpuNs() - cpu) / 1e9;
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

// A server run feeding the console on its page (and, with `logFolder`, its log there), as the
// launcher wires it. When `ticking`, a 1 ms timer measures how long the event loop is held up,
// and the process's memory is sampled; that costs CPU time of its own, so the timed runs go
// without.
Result consoleRun(const QByteArray &self, long long megabytes, ConsoleView *console,
                  const QString &logFolder, bool ticking) {
    ServerRun::Settings settings;
    settings.logFolder = logFolder;
    settings.logBytes = -1;  // every byte, so that the log can be checked whole
    // Every line the run may make has its place holders, as the launcher's own texts do.
    ServerRun::Texts texts;
    texts.cannotStart = QStringLiteral("cannot start the writer");
    texts.exited = QStringLiteral("the writer exited with %1");
    texts.signalled = QStringLiteral("the writer was stopped by signal %1 (%2)");
    texts.notStarted = QStringLiteral("the writer did not start (%1)");
    texts.logNotKept = QStringLiteral("no log: %1");
    texts.logFailed = QStringLiteral("the log failed: %1");
    texts.logFull = QStringLiteral("the log is full at %1");
    texts.commandControl = QStringLiteral("a control character %1");
    texts.commandTooLong = QStringLiteral("a command of %1 bytes, over %2");
    texts.commandNotTaken = QStringLiteral("not taken, %1 bytes waiting");
    ServerRun run(settings, texts);
    Result result;
    QObject::connect(&run, &ServerRun::textUtf8, console, [&](QByteArrayView text) {
        ++result.chunks;
        result.bytes += text.size();
    });
    QObject::connect(&run, &ServerRun::textUtf8, console, &ConsoleView::appendUtf8);
    QObject::connect(&run, &ServerRun::notice,
                     [](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });

    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    long long peakRss = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    std::vector<qint64> gaps;
    gaps.reserve(1 << 16);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.nsecsElapsed();
        longestGapNs = qMax(longestGapNs, gap);
        gaps.push_back(gap);
        sinceTick.restart();
        if (++ticks % 100 == 0)
            peakRss = qMax(peakRss, BenchFigures::residentKilobytes());
    });
    QEventLoop loop;
    QObject::connect(&run, &ServerRun::ended, &loop, &QEventLoop::quit);

    const long long rssBefore = BenchFigures::residentKilobytes();
    peakRss = rssBefore;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = processCpuNs();
    sinceTick.start();
    if (ticking)
        ticker.start();
    if (run.start(QString::fromLocal8Bit(self),
                  {QStringLiteral("--write"), QString::number(megabytes)}, QDir::currentPath(),
                  QDateTime::currentDateTime()) < 0) {
        std::fprintf(stderr, "fork failed: %s\n", std::strerror(errno));
        return result;
    }
    loop.exec();
    ticker.stop();
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = double(processCpuNs() - cpu) / 1e9;
    const long long rssAfter = BenchFigures::residentKilobytes();
    result.rssGrowthMb = double(rssAfter - rssBefore) / 1024;
    result.rssPeakGrowthMb = double(qMax(peakRss, rssAfter) - rssBefore) / 1024;
    std::sort(gaps.begin(), gaps.end());
    result.longestGapMilliseconds = double(longestGapNs) / 1e6;
    result.p99GapMilliseconds = gaps.empty() ? 0.0 : double(gaps[gaps.size() * 99 / 100]) / 1e6;
    if (!logFolder.isEmpty()) {
        QFile log(run.logPath());
        result.loggedBytes = log.size();
        log.remove();
    }
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeFlood(std::atoll(argv[2]) * megabyte);

    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int runs = argc > 2 ? qMax(1, std::atoi(argv[2])) : 5;
    const QString screenshot = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());

    WindowDescription description = WindowDescription::load({4});
    QWidget *page = description.pages[3].get();
    auto *console = page->findChild<ConsoleView *>(QStringLiteral("console"));
    if (!console) {
        std::fprintf(stderr, "no console on the server page\n");
        return 1;
    }
    console->awakeFromNib();
    page->show();
    QCoreApplication::processEvents();

    QTemporaryDir logs;
    const long long expected = expectedBytes(megabytes);
    // Interleaved, so that the machine's changing load falls on each alike.
    std::vector<double> plainRate, plainCpu, bareRate, bareCpu, loggedRate, loggedCpu;
    double longestGap = 0, p99Gap = 0, growth = 0, peakGrowth = 0;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
        const Result plain = plainReader(self, megabytes);
        const Result bare = consoleRun(self, megabytes, console, QString(), false);
        const Result logged = consoleRun(self, megabytes, console, logs.path(), false);
        for (const auto &[name, r] : {std::pair{"plain reader", plain}, std::pair{"console", bare},
                                      std::pair{"console with its log", logged}})
            if (r.bytes != expected) {
                std::fprintf(stderr, "%s received %lld bytes of %lld\n", name, r.bytes, expected);
                complete = false;
            }
        if (logged.loggedBytes != expected) {
            std::fprintf(stderr, "the log holds %lld bytes of %lld\n", logged.loggedBytes,
                         expected);
            complete = false;
        }
        plainRate.push_back(plain.mbPerSecond());
        plainCpu.push_back(plain.cpuMsPerMb());
        bareRate.push_back(bare.mbPerSecond());
        bareCpu.push_back(bare.cpuMsPerMb());
        loggedRate.push_back(logged.mbPerSecond());
        loggedCpu.push_back(logged.cpuMsPerMb());
        std::printf("run %d: chunks read: plain %lld, console %lld, with log %lld\n", run + 1,
                    plain.chunks, bare.chunks, logged.chunks);
    }
    // The event loop's responsiveness and memory, in a run of their own, with the log.
    const Result ticked = consoleRun(self, megabytes, console, logs.path(), true);
    if (ticked.bytes != expected || ticked.loggedBytes != expected) {
        std::fprintf(stderr, "the ticking run received %lld and logged %lld bytes of %lld\n",
                     ticked.bytes, ticked.loggedBytes, expected);
        complete = false;
    }
    longestGap = ticked.longestGapMilliseconds;
    p99Gap = ticked.p99GapMilliseconds;
    growth = ticked.rssGrowthMb;
    peakGrowth = ticked.rssPeakGrowthMb;
    std::printf(
        "flood: %lld MB of short lines through a pseudo-terminal, %d interleaved runs, "
        "load average %s\n",
        megabytes, runs, qPrintable(BenchFigures::loadAverage()));
    auto row = [](const char *what, const std::vector<double> &rate,
                  const std::vector<double> &cpu) {
        std::printf("%-28s ingest min %6.1f median %6.1f MB/s   CPU min %6.1f median %6.1f ms/MB\n",
                    what, BenchFigures::minimum(rate), BenchFigures::median(rate),
                    BenchFigures::minimum(cpu), BenchFigures::median(cpu));
    };
    row("plain reader (reference)", plainRate, plainCpu);
    row("console", bareRate, bareCpu);
    row("console with its log", loggedRate, loggedCpu);
    // Medians of the ratios of each interleaved pair, and of the medians.
    auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
        return BenchFigures::median(a) / BenchFigures::median(b);
    };
    std::printf("console / plain: CPU per MB %.2f (target <= 1.15), ingest %.2f (target >= 0.95)\n",
                ratio(bareCpu, plainCpu), ratio(bareRate, plainRate));
    std::printf("logged / plain:  CPU per MB %.2f (target <= 1.20), ingest %.2f (target >= 0.95)\n",
                ratio(loggedCpu, plainCpu), ratio(loggedRate, plainRate));
    std::printf(
        "longest event-loop gap: %.1f ms, 99th percentile %.1f ms (1 ms timer, a run of "
        "its own)\n",
        longestGap, p99Gap);
    std::printf("memory growth: %.1f MB at the end, %.1f MB at the peak (target < 5 MB)\n", growth,
                peakGrowth);
    std::printf(
        "console holds %lld lines, last: %s\n", (long long)console->lines().size(),
        console->lines().value(console->lines().size() - 1).trimmed().toLocal8Bit().constData());
    // What one repaint of the visible part costs, the most a frame of the flood can ask of it.
    if (auto *area = page->findChild<QScrollArea *>(QStringLiteral("consoleScroll"))) {
        const QRect visible(QPoint(0, area->verticalScrollBar()->value()),
                            area->viewport()->size());
        QImage image(visible.size(), QImage::Format_ARGB32_Premultiplied);
        qint64 longestPaintNs = 0;
        qint64 paintNs = 0;
        constexpr int paints = 200;
        for (int i = 0; i < paints; ++i) {
            QElapsedTimer paint;
            paint.start();
            console->render(&image, QPoint(), QRegion(visible));
            const qint64 ns = paint.nsecsElapsed();
            paintNs += ns;
            longestPaintNs = qMax(longestPaintNs, ns);
        }
        std::printf("repaint of the visible console (%dx%d): %.2f ms on average, %.2f ms at most\n",
                    visible.width(), visible.height(), double(paintNs) / paints / 1e6,
                    double(longestPaintNs) / 1e6);
    }
    if (!screenshot.isEmpty())
        page->grab().save(screenshot);
    if (!complete)
        std::fprintf(stderr, "bench_console_flood: not every byte arrived; the figures are void\n");
    return complete ? 0 : 1;
}
