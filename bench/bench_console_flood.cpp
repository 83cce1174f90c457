// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in server floods its terminal with short lines. Interleaved runs measure a plain
// blocking reader of that output through a pseudo-terminal, the console fed through a server run
// with its page shown, and the same with the run's log written: ingest rate and CPU time per MB
// against the plain reader's (at least 5 pairs by default; the order within each turns, so that
// none always follows another). A run of its own then measures the longest stall of the event
// loop and memory growth. Every byte must arrive (and be in the log), or the benchmark fails.
//
// The rate is the stand-in's: it spends its time in the kernel's terminal path, and that costs it
// about twice as much in some runs as in others, whoever reads (the rate is bimodal, run by run).
// So the mean rate over all runs is printed beside the median, and what the reader itself does to
// the stand-in: how long the stand-in was blocked on a full terminal, and how long it waited for
// a processor, as shares of its run.
//
// That cost is set by where the stand-in runs against the reader: the same pair of processors
// gives much the same rate run after run, while some pairs give half the rate of others. With
// --pinned, each pair of runs has its reader's thread and the stand-in on two processors of their
// own, the same for all three readers of the pair (the pairs going round the processors), and the
// median of the pairs' own ratios is printed too.
//
//   bench_console_flood [--pinned] [megabytes] [runs] [screenshot.png]

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
#include <tuple>
#include <utility>
#include <vector>

#include <errno.h>
#include <pty.h>
#include <sched.h>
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

// The processors this process may run on, as it started.
cpu_set_t allProcessors;

// Binds thread `thread` (0: the calling one) to `cpu`, or frees it to run anywhere (-1).
void pin(pid_t thread, int cpu) {
    cpu_set_t set = allProcessors;
    if (cpu >= 0) {
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(thread, sizeof set, &set);
}

// The processor the stand-ins are bound to (-1: none), and the reader's.
int writerCpu = -1;
int readerCpu = -1;

// Nanoseconds on a processor and waiting for one, of the calling thread so far; the clock's time.
struct Schedule {
    double runningNs = 0, waitingNs = 0, clockNs = 0;
};

Schedule scheduleNow() {
    Schedule now;
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        now.runningNs = fields.value(0).toDouble();
        now.waitingNs = fields.value(1).toDouble();
    }
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    now.clockNs = double(clock.tv_sec) * 1e9 + double(clock.tv_nsec);
    return now;
}

// The stand-in server: numbered short lines, written as fast as the terminal takes them. Its own
// schedule over the flood goes to `report`, as three numbers: running, waiting and wall time.
int writeFlood(long long bytes, const char *report, int cpu) {
    if (cpu >= 0)
        pin(0, cpu);
    const Schedule start = scheduleNow();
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
    const Schedule end = scheduleNow();
    if (FILE *file = std::fopen(report, "w")) {
        std::fprintf(file, "%.0f %.0f %.0f\n", end.runningNs - start.runningNs,
                     end.waitingNs - start.waitingNs, end.clockNs - start.clockNs);
        std::fclose(file);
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
    // Shares of the stand-in's run: blocked on the terminal, waiting for a processor.
    double writerBlocked = -1, writerWaiting = -1;
    double mbPerSecond() const { return double(bytes) / megabyte / seconds; }
    double cpuMsPerMb() const { return cpuSeconds * 1000 / (double(bytes) / megabyte); }
};

// What the stand-in said of its schedule in `report` (which goes): the shares of its run blocked
// and waiting.
void readWriterSchedule(const QString &report, Result *result) {
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    file.remove();
    const double running = fields.value(0).toDouble(), waiting = fields.value(1).toDouble(),
                 wall = fields.value(2).toDouble();
    if (wall <= 0)
        return;
    result->writerWaiting = waiting / wall;
    result->writerBlocked = qMax(0.0, wall - running - waiting) / wall;
}

// A blocking read loop on the terminal's master side, nothing else.
Result plainReader(const QByteArray &self, long long megabytes, const QString &report) {
    const QByteArray amount = QByteArray::number(megabytes);
    const QByteArray reportPath = QFile::encodeName(report);
    const QByteArray cpuArgument = QByteArray::number(writerCpu);
    // Timed from the fork to the stand-in's collection, as the console's runs are.
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = processCpuNs();
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(self.constData(), self.constData(), "--write", amount.constData(),
              reportPath.constData(), cpuArgument.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    Result result;
    if (child < 0)
        return result;
    static char buffer[64 * 1024];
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
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = double(processCpuNs() - cpu) / 1e9;
    readWriterSchedule(report, &result);
    return result;
}

// A server run feeding the console on its page (and, with `logFolder`, its log there), as the
// launcher wires it. When `ticking`, a 1 ms timer measures how long the event loop is held up,
// and the process's memory is sampled; that costs CPU time of its own, so the timed runs go
// without.
Result consoleRun(const QByteArray &self, long long megabytes, const QString &report,
                  ConsoleView *console, const QString &logFolder, bool ticking) {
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
                  {QStringLiteral("--write"), QString::number(megabytes), report,
                   QString::number(writerCpu)},
                  QDir::currentPath(), QDateTime::currentDateTime()) < 0) {
        std::fprintf(stderr, "fork failed: %s\n", std::strerror(errno));
        return result;
    }
    if (readerCpu >= 0) {
        // The log's writer thread is the launcher's too, but not the reader: it runs anywhere.
        for (const QFileInfo &task : QDir(QStringLiteral("/proc/self/task"))
                                         .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(task.filePath() + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "log writer")
                pin(pid_t(task.fileName().toInt()), -1);
        }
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
    readWriterSchedule(report, &result);
    if (!logFolder.isEmpty()) {
        QFile log(run.logPath());
        result.loggedBytes = log.size();
        log.remove();
    }
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0)
        return writeFlood(std::atoll(argv[2]) * megabyte, argv[3], std::atoi(argv[4]));

    sched_getaffinity(0, sizeof allProcessors, &allProcessors);
    std::vector<const char *> arguments(argv + 1, argv + argc);
    const bool pinned = !arguments.empty() && std::strcmp(arguments.front(), "--pinned") == 0;
    if (pinned)
        arguments.erase(arguments.begin());
    const long long megabytes = arguments.size() > 0 ? std::atoll(arguments[0]) : 100;
    const int runs = arguments.size() > 1 ? qMax(1, std::atoi(arguments[1])) : 9;
    const QString screenshot =
        arguments.size() > 2 ? QString::fromLocal8Bit(arguments[2]) : QString();
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allProcessors))
            processors.push_back(cpu);
    if (pinned && processors.size() < 2) {
        std::fprintf(stderr, "--pinned needs two processors\n");
        return 1;
    }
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
    const QString report = logs.filePath(QStringLiteral("stand-in schedule"));
    const long long expected = expectedBytes(megabytes);
    // Interleaved, so that the machine's changing load falls on each alike.
    enum Reader { Plain, Bare, Logged, Readers };
    const char *const names[Readers] = {"plain reader", "console", "console with its log"};
    std::vector<Result> results[Readers];
    double longestGap = 0, p99Gap = 0, growth = 0, peakGrowth = 0;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
        if (pinned) {
            readerCpu = processors[size_t(2 * run) % processors.size()];
            writerCpu = processors[size_t(2 * run + 1) % processors.size()];
            pin(0, readerCpu);
        }
        Result r[Readers];
        for (int turn = 0; turn < Readers; ++turn) {
            const int reader = (run + turn) % Readers;
            r[reader] = reader == Plain
                            ? plainReader(self, megabytes, report)
                            : consoleRun(self, megabytes, report, console,
                                         reader == Logged ? logs.path() : QString(), false);
        }
        for (int reader = 0; reader < Readers; ++reader) {
            if (r[reader].bytes != expected) {
                std::fprintf(stderr, "%s received %lld bytes of %lld\n", names[reader],
                             r[reader].bytes, expected);
                complete = false;
            }
            if (r[reader].writerBlocked < 0) {
                std::fprintf(stderr, "the stand-in for the %s did not report its schedule\n",
                             names[reader]);
                complete = false;
            }
            results[reader].push_back(r[reader]);
        }
        if (r[Logged].loggedBytes != expected) {
            std::fprintf(stderr, "the log holds %lld bytes of %lld\n", r[Logged].loggedBytes,
                         expected);
            complete = false;
        }
        std::printf(
            "run %d: MB/s plain %.1f, console %.1f, with log %.1f; chunks read: plain %lld, "
            "console %lld, with log %lld",
            run + 1, r[Plain].mbPerSecond(), r[Bare].mbPerSecond(), r[Logged].mbPerSecond(),
            r[Plain].chunks, r[Bare].chunks, r[Logged].chunks);
        if (pinned)
            std::printf("; reader on processor %d, stand-in on %d", readerCpu, writerCpu);
        std::printf("\n");
    }
    if (pinned) {
        pin(0, -1);
        readerCpu = writerCpu = -1;
    }
    // The event loop's responsiveness and memory, in a run of their own, with the log.
    const Result ticked = consoleRun(self, megabytes, report, console, logs.path(), true);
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
        "flood: %lld MB of short lines through a pseudo-terminal, %d interleaved runs%s, "
        "load average %s\n",
        megabytes, runs, pinned ? " (pinned)" : "", qPrintable(BenchFigures::loadAverage()));
    struct Figures {
        std::vector<double> rate, cpu, blocked, waiting;
        double meanRate = 0;  // all bytes over all the time
    };
    Figures figures[Readers];
    for (int reader = 0; reader < Readers; ++reader) {
        double bytes = 0, seconds = 0;
        for (const Result &r : results[reader]) {
            figures[reader].rate.push_back(r.mbPerSecond());
            figures[reader].cpu.push_back(r.cpuMsPerMb());
            figures[reader].blocked.push_back(100 * r.writerBlocked);
            figures[reader].waiting.push_back(100 * r.writerWaiting);
            bytes += double(r.bytes);
            seconds += r.seconds;
        }
        figures[reader].meanRate = seconds > 0 ? bytes / megabyte / seconds : 0;
    }
    const char *const rows[Readers] = {"plain reader (reference)", "console",
                                       "console with its log"};
    for (int reader = 0; reader < Readers; ++reader) {
        const Figures &f = figures[reader];
        std::printf(
            "%-26s ingest min %5.1f median %5.1f mean %5.1f MB/s   CPU min %5.1f median %5.1f "
            "ms/MB   stand-in blocked %4.1f %%, waiting for a CPU %4.1f %% (medians)\n",
            rows[reader], BenchFigures::minimum(f.rate), BenchFigures::median(f.rate), f.meanRate,
            BenchFigures::minimum(f.cpu), BenchFigures::median(f.cpu),
            BenchFigures::median(f.blocked), BenchFigures::median(f.waiting));
    }
    // Ratios of the medians (and of the mean rates).
    auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
        return BenchFigures::median(a) / BenchFigures::median(b);
    };
    const Figures &plain = figures[Plain];
    for (const auto &[reader, what, cpuTarget] : {std::tuple{Bare, "console / plain:", "1.15"},
                                                  std::tuple{Logged, "logged / plain: ", "1.20"}})
        std::printf(
            "%s CPU per MB %.2f (target <= %s), ingest %.2f, of the mean rates %.2f (target >= "
            "0.95)\n",
            what, ratio(figures[reader].cpu, plain.cpu), cpuTarget,
            ratio(figures[reader].rate, plain.rate), figures[reader].meanRate / plain.meanRate);
    if (pinned) {
        // Each pair's own ratios, the reader and the stand-in where they were for all three.
        for (const auto &[reader, what] :
             {std::pair{Bare, "console / plain:"}, std::pair{Logged, "logged / plain: "}}) {
            std::vector<double> cpu, rate;
            for (size_t i = 0; i < results[Plain].size(); ++i) {
                cpu.push_back(results[reader][i].cpuMsPerMb() / results[Plain][i].cpuMsPerMb());
                rate.push_back(results[reader][i].mbPerSecond() / results[Plain][i].mbPerSecond());
            }
            std::printf(
                "%s pinned pairs' own ratios: CPU per MB median %.2f, ingest median %.2f min "
                "%.2f\n",
                what, BenchFigures::median(cpu), BenchFigures::median(rate),
                BenchFigures::minimum(rate));
        }
    }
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
