// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the game's configuration: time for files of 50 MB and 100 MB of several shapes, beside
// the time of merely reading the same bytes (file read plus a count of line feeds). The growth
// from 50 MB to 100 MB is shown beside the growth of that plain read on this machine and the 2.0
// of an ideally linear reader. (Both sizes are above the allocator's largest heap threshold, so
// each read gets fresh pages alike.)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "core/settings/ConfigReader.h"

namespace {

using Filler = std::function<QByteArray(qsizetype)>;

QByteArray repeatTo(const QByteArray &unit, qsizetype size) {
    QByteArray out;
    out.reserve(size);
    while (out.size() + unit.size() <= size)
        out.append(unit);
    return out;
}

double msToRead(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    volatile qsizetype lines = bytes.count('\n');
    (void)lines;
    return timer.nsecsElapsed() / 1e6;
}

double msToScan(const QString &folder, qsizetype &entries) {
    const ConfigReader reader(folder, std::nullopt, [] { return false; });
    QElapsedTimer timer;
    timer.start();
    entries = reader.read().size();
    return timer.nsecsElapsed() / 1e6;
}

// Best of three, so that a cold cache or a busy neighbour does not decide the figure.
double best(const std::function<double()> &run) {
    double out = run();
    for (int i = 0; i < 2; ++i)
        out = std::min(out, run());
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const qsizetype mb = 1 << 20;
    const std::pair<const char *, Filler> shapes[] = {
        {"config lines",
         [](qsizetype n) {
             return repeatTo(
                 "name \"Nimbus Wren\"\nbind MOUSE1 [ attack ]\n"
                 "editbind \"DELETE\" [ editdel ]\nsensitivity 7\n\n",
                 n);
         }},
        {"one line, no line feed", [](qsizetype n) { return QByteArray(n, 'x'); }},
        {"megabyte lines",
         [](qsizetype n) {
             return repeatTo("bind A " + QByteArray((1 << 20) - 8, 'y') + "\n", n);
         }},
        {"unclosed quote", [](qsizetype n) { return "bind \"" + QByteArray(n - 6, 'x'); }},
        {"quotes only", [](qsizetype n) { return QByteArray(n, '"'); }},
        {"line feeds only", [](qsizetype n) { return QByteArray(n, '\n'); }},
        {"binary",
         [](qsizetype n) {
             QByteArray out(n, '\0');
             quint32 x = 2463534242u;
             for (qsizetype i = 0; i < n; ++i) {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 out[i] = char(x);
             }
             return out;
         }},
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath("config.cfg");
    std::printf("%-24s %10s %10s %8s | %-24s | %s\n", "file shape", "50 MB ms", "100 MB ms", "MB/s",
                "plain read 50/100 MB ms", "growth (plain read; linear)");
    for (const auto &[name, fill] : shapes) {
        double ms[2] = {0, 0};
        double plain[2] = {0, 0};
        qsizetype entries = 0;
        const qsizetype sizes[2] = {50 * mb, 100 * mb};
        for (int s = 0; s < 2; ++s) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(fill(sizes[s])) < 0)
                return 1;
            file.close();
            ms[s] = best([&] { return msToScan(dir.path(), entries); });
            plain[s] = best([&] { return msToRead(path); });
        }
        std::printf("%-24s %10.1f %10.1f %8.0f | %10.1f %10.1f    | %5.2f (%4.2f; 2.00)\n", name,
                    ms[0], ms[1], 100.0 / (ms[1] / 1000.0), plain[0], plain[1], ms[1] / ms[0],
                    plain[1] / plain[0]);
    }
    return 0;
}
