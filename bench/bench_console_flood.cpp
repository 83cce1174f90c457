// A stand-in server floods its terminal with short lines. In one run this measures a plain
// reader of that output through a pseudo-terminal, then the console fed through the server
// terminal with its page shown: ingest rate against the plain reader's, the longest stall of the
// event loop, and memory growth.
//
//   bench_console_flood [megabytes] [screenshot.png]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "platform/terminal/ServerTerminal.h"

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

long long statusKilobytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &row : status.readAll().split('\n'))
        if (row.startsWith(field))
            return row.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return -1;
}

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct PlainResult {
    long long bytes = 0;
    double seconds = 0;
};

// A blocking read loop on the terminal's master side, nothing else.
PlainResult plainReader(const QByteArray &self, long long megabytes) {
    const QByteArray amount = QByteArray::number(megabytes);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(self.constData(), self.constData(), "--write", amount.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    PlainResult result;
    if (child < 0)
        return result;
    static char buffer[64 * 1024];
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            result.bytes += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the writer has gone
    }
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeFlood(std::atoll(argv[2]) * megabyte);

    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const QString screenshot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());

    const PlainResult plain = plainReader(self, megabytes);
    const double plainRate = double(plain.bytes) / megabyte / plain.seconds;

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

    ServerTerminal terminal;
    long long consoleBytes = 0;
    long long chunks = 0;
    qint64 appendNs = 0;
    qint64 longestAppendNs = 0;
    QObject::connect(&terminal, &ServerTerminal::output, console, [&](const QString &text) {
        consoleBytes += text.size();  // the flood is ASCII: one character a byte
        ++chunks;
        QElapsedTimer append;
        append.start();
        console->appendText(text);
        const qint64 ns = append.nsecsElapsed();
        appendNs += ns;
        longestAppendNs = qMax(longestAppendNs, ns);
    });

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    long long peakRss = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    // The wall-clock gap includes time the machine gave to other processes; the main thread's
    // own CPU time between ticks is the work the event loop did without a break.
    qint64 lastCpuNs = threadCpuNs();
    qint64 longestCpuGapNs = 0;
    double longestCpuGapAt = 0;
    std::vector<qint64> gaps;
    gaps.reserve(1 << 16);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.nsecsElapsed();
        longestGapNs = qMax(longestGapNs, gap);
        gaps.push_back(gap);
        sinceTick.restart();
        const qint64 cpu = threadCpuNs();
        if (cpu - lastCpuNs > longestCpuGapNs) {
            longestCpuGapNs = cpu - lastCpuNs;
            longestCpuGapAt = double(clock.nsecsElapsed()) / 1e9;
        }
        lastCpuNs = cpu;
        if (++ticks % 100 == 0)
            peakRss = qMax(peakRss, statusKilobytes("VmRSS:"));
    });
    bool ended = false;
    QObject::connect(&terminal, &ServerTerminal::ended, [&] {
        ended = true;
        QCoreApplication::quit();
    });

    const long long rssBefore = statusKilobytes("VmRSS:");
    peakRss = rssBefore;
    clock.start();
    sinceTick.start();
    ticker.start();
    if (terminal.start(QString::fromLocal8Bit(self),
                       {QStringLiteral("--write"), QString::number(megabytes)}, QDir::currentPath(),
                       QStringLiteral("cannot start the writer")) < 0) {
        std::fprintf(stderr, "fork failed: %s\n", std::strerror(errno));
        return 1;
    }
    app.exec();
    ticker.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const long long rssAfter = statusKilobytes("VmRSS:");
    peakRss = qMax(peakRss, rssAfter);
    const double consoleRate = double(consoleBytes) / megabyte / seconds;

    std::printf("flood: %lld MB of short lines through a pseudo-terminal\n", megabytes);
    std::printf("plain reader (reference): %.1f MB/s (%lld bytes in %.2f s)\n", plainRate,
                plain.bytes, plain.seconds);
    std::printf(
        "console ingest: %.1f MB/s (%lld bytes in %.2f s) = %.2f of the reader's rate "
        "(target >= 0.50)\n",
        consoleRate, consoleBytes, seconds, consoleRate / plainRate);
    std::printf("time in appendText: %.2f s in all, %.2f ms at most, %lld chunks\n",
                double(appendNs) / 1e9, double(longestAppendNs) / 1e6, chunks);
    std::sort(gaps.begin(), gaps.end());
    const double p99 = gaps.empty() ? 0.0 : double(gaps[gaps.size() * 99 / 100]) / 1e6;
    std::printf(
        "longest event-loop stall: %.1f ms wall clock, 99th percentile %.1f ms; %.1f ms of "
        "the main thread's own CPU time, %.2f s into the run (target < 50 ms; %d ticks of a "
        "1 ms timer)\n",
        double(longestGapNs) / 1e6, p99, double(longestCpuGapNs) / 1e6, longestCpuGapAt, ticks);
    std::printf(
        "memory growth: %.1f MB at the end, %.1f MB at the peak (target < 20 MB; RSS "
        "%.1f MB before)\n",
        double(rssAfter - rssBefore) / 1024, double(peakRss - rssBefore) / 1024,
        double(rssBefore) / 1024);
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
    return ended ? 0 : 1;
}
