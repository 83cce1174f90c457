// SPDX-License-Identifier: GPL-3.0-or-later
// The map scan through the launcher's own start-up, on game folders of 10k, 100k and 1M entries
// (100 entries a folder, 20 of them maps or demos with their companions), against `find` listing
// the maps and demos of the same tree, interleaved:
//   scan    start-up (window, file roles, first scan) until the Maps table holds every record
//           and the indicator stopped; start-up alone is the same on an empty game folder
//   growth  how much longer the scan takes from one size to the next, beside find's growth
//   gap     the lateness of a 1 ms timer while the 1M tree is listed (99th percentile, most)
//   memory  resident memory after the first 1M scan and after ten more
//   filter  one keystroke in the Maps search with 200,000 records listed, and a pasted filter of
//           10,000 characters
//   wide    one folder of 100,000 files, a fifth of them maps, against find
// Exits non-zero when a record is missing or listed twice: a figure of an empty run is worthless.
// BENCH_MAP_SIZES (say "10000,100000") sets the sizes, the gap, memory and filter figures coming
// from the last; BENCH_MAP_RUNS sets the runs a size; BENCH_MAP_TREES names a folder (on the same
// file system as the temporary folder) where the trees are kept from one run to the next.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <time.h>

#include "Launcher.h"
#include "core/catalogue/map_record.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "support/BenchFigures.h"
#include "support/LauncherOutlets.h"
#include "support/MapTrees.h"
#include "support/TestSupport.h"

using BenchFigures::loadAverage;
using BenchFigures::median;
using BenchFigures::minimum;
using BenchFigures::percentile;
using BenchFigures::residentKilobytes;

namespace {

using MapTrees::entriesPerFolder;
using MapTrees::recordsPerFolder;

// One folder of `entries` empty files, a fifth of them maps.
bool makeWideFolder(const QString &where, int entries) {
    const std::string root = QFile::encodeName(where).toStdString();
    if (mkdir(root.c_str(), 0755) != 0)
        return false;
    for (int i = 0; i < entries; ++i)
        if (!MapTrees::writeFile(
                root + "/" + MapTrees::mapName(quint32(i)) + (i % 5 == 0 ? ".vmz" : ".dat"), ""))
            return false;
    return true;
}

double findSeconds(const QString &tree) {
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start("find", {tree, "(", "-name", "*.vmz", "-o", "-name", "*.vdm", ")", "-print"});
    find.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

// This thread's processor time, which the machine's load does not stretch.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool scanning(const Launcher &launcher) {
    return !outlets(launcher).prog()->isHidden();
}

// Every record exactly once: as many rows as records made, no stored path twice.
bool listedOnce(const Launcher &launcher, int expected, const char *what) {
    const QVariantList records = outlets(launcher).maps()->content();
    QSet<QString> paths;
    paths.reserve(records.size());
    for (const QVariant &record : records)
        paths.insert(record.value<Map>().storedPath());
    if (records.size() == expected && paths.size() == expected &&
        outlets(launcher).maps()->rowCount() == expected)
        return true;
    std::fprintf(stderr, "%s: %lld records, %lld different, %d rows; expected %d\n", what,
                 static_cast<long long>(records.size()), static_cast<long long>(paths.size()),
                 outlets(launcher).maps()->rowCount(), expected);
    return false;
}

// Runs the event loop with a 1 ms timer ticking until `done(now)` holds, `now` being the
// nanoseconds since the start; each tick's lateness goes to `lateness`.
void tickUntil(const std::function<bool(qint64)> &done, std::vector<double> *lateness) {
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lateness)
            lateness->push_back(std::max(0.0, double(now - last) / 1e6 - 1.0));
        last = now;
        if (done(now))
            loop.quit();
    });
    tick.start();
    loop.exec();
}

// Waits for the scan to end, the timer's lateness meanwhile going to `lateness`.
void waitForScan(Launcher &launcher, std::vector<double> *lateness) {
    if (scanning(launcher))
        tickUntil([&](qint64) { return !scanning(launcher); }, lateness);
}

// The launcher's start-up as the application makes it, the Maps page shown, until every
// record is listed.
struct Started {
    std::unique_ptr<Launcher> launcher;
    double seconds = 0;
};
Started startUp(std::vector<double> *lateness = nullptr) {
    QElapsedTimer timer;
    timer.start();
    Started started;
    started.launcher = std::make_unique<Launcher>(WindowDescription::load());
    Launcher &launcher = *started.launcher;
    // As the application starts: the window first, then, once it is painted, the settings and
    // the scan; the user goes to the Maps page.
    launcher.awakeWindow();
    outlets(launcher).window()->show();
    if (QAction *maps =
            launcher.toolbarItemForItemIdentifier(QStringLiteral("2")))  // the Maps page
        maps->trigger();
    QApplication::processEvents();
    launcher.awakeSettings();
    waitForScan(launcher, lateness);
    started.seconds = double(timer.nsecsElapsed()) / 1e9;
    // A small tree is listed before the page's switch has ended; that is not timed.
    QElapsedTimer switching;
    switching.start();
    while (outlets(launcher).window()->centralWidget() != outlets(launcher).view2() &&
           switching.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (outlets(launcher).window()->centralWidget() != outlets(launcher).view2())
        std::fprintf(stderr, "the Maps page was not shown\n");
    return started;
}

struct SizeFigures {
    int entries;
    double scanMin, scanMedian, findMin, findMedian;
};

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TestHome home;
    std::vector<int> sizes{10000, 100000, 1000000};
    if (qEnvironmentVariableIsSet("BENCH_MAP_SIZES")) {
        sizes.clear();
        for (const QString &size : qEnvironmentVariable("BENCH_MAP_SIZES").split(','))
            sizes.push_back(size.toInt());
    }
    const int runs = qEnvironmentVariableIsSet("BENCH_MAP_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("BENCH_MAP_RUNS"))
                         : 5;
    const QString game = home.gameFolder();
    const QString apps = QFileInfo(game).path();
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));

    // Start-up alone: the same path on an empty game folder.
    QDir().mkpath(game);
    std::vector<double> empty;
    for (int run = 0; run < runs; ++run)
        empty.push_back(startUp().seconds);
    const double startup = median(empty);
    std::printf("start-up, empty game folder: %.3f s min, %.3f s median\n", minimum(empty),
                startup);
    QDir(game).removeRecursively();

    int status = 0;
    std::vector<SizeFigures> figures;
    for (size_t sizeIndex = 0; sizeIndex < sizes.size(); ++sizeIndex) {
        const int entries = sizes[sizeIndex];
        const int expected = entries / entriesPerFolder * recordsPerFolder;
        std::printf("\n== %d entries, %d maps and demos\n", entries, expected);
        std::fflush(stdout);
        if (!MapTrees::take(game, entries)) {
            std::fprintf(stderr, "could not make the tree of %d entries\n", entries);
            return 1;
        }
        findSeconds(game);  // the caches warm for both
        std::vector<double> finds, scans;
        for (int run = 0; run < runs; ++run) {
            finds.push_back(findSeconds(game));
            Started started = startUp();
            scans.push_back(started.seconds);
            if (!listedOnce(*started.launcher, expected, "scan"))
                status = 1;
        }
        const SizeFigures size{entries, minimum(scans), median(scans), minimum(finds),
                               median(finds)};
        figures.push_back(size);
        std::printf("scan: %.3f s min, %.3f s median   find: %.3f s min, %.3f s median\n",
                    size.scanMin, size.scanMedian, size.findMin, size.findMedian);
        std::printf(
            "ratio to find: %.2f (min) %.2f (median); to find + start-up: %.2f   "
            "(load %s)\n",
            size.scanMin / size.findMin, size.scanMedian / size.findMedian,
            size.scanMedian / (size.findMedian + startup), qPrintable(loadAverage()));
        if (figures.size() > 1) {
            const SizeFigures &before = figures[figures.size() - 2];
            const double scanGrowth = size.scanMedian / before.scanMedian;
            const double findGrowth = size.findMedian / before.findMedian;
            std::printf("growth from %d: scan %.1f x, find %.1f x, scan's to find's %.2f\n",
                        before.entries, scanGrowth, findGrowth, scanGrowth / findGrowth);
        }

        if (sizeIndex + 1 == sizes.size()) {
            // The event loop while the whole tree is listed, then ten rescans.
            std::vector<double> lateness;
            Started started = startUp(&lateness);
            Launcher &launcher = *started.launcher;
            if (!listedOnce(launcher, expected, "measured scan"))
                status = 1;
            std::printf(
                "event-loop gap while listing: 1 ms timer late by %.1f ms (p99), "
                "%.1f ms (most), %zu ticks\n",
                percentile(lateness, 0.99), percentile(lateness, 1.0), lateness.size());
            // Memory is compared in one state: the list whole and its search texts read.
            const auto settled = [&] {
                QElapsedTimer wait;
                wait.start();
                while (wait.elapsed() < 30000 && !outlets(launcher).maps()->searchTextsKnown())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                QApplication::processEvents(QEventLoop::AllEvents, 200);
                malloc_trim(0);
                return double(residentKilobytes()) / 1024;
            };
            const double first = settled();
            for (int rescan = 0; rescan < 10; ++rescan) {
                launcher.initMaps();
                waitForScan(launcher, nullptr);
            }
            if (!listedOnce(launcher, expected, "tenth rescan"))
                status = 1;
            std::printf("resident memory: %.1f MB after the scan, %.1f MB after ten rescans\n",
                        first, settled());

            // The user-folder box toggled ten times in a second: each toggle restarts the scan;
            // the window keeps answering and the last scan lists every record once.
            {
                std::vector<double> late;
                int toggles = 0;
                std::vector<double> answers;  // each toggle's own handling
                tickUntil(
                    [&](qint64 now) {
                        if (toggles < 10 && now >= toggles * 100'000'000LL) {
                            QElapsedTimer answer;
                            answer.start();
                            Preferences::standard().setBool(PreferenceKeys::userdir,
                                                            toggles % 2 == 0);
                            answers.push_back(double(answer.nsecsElapsed()) / 1e6);
                            ++toggles;
                        }
                        return toggles == 10 && !scanning(launcher);
                    },
                    &late);
                if (!listedOnce(launcher, expected, "after ten restarts"))
                    status = 1;
                std::printf(
                    "ten restarts in a second: 1 ms timer late by %.1f ms (p99), %.1f ms "
                    "(most); a toggle handled in %.1f ms median, %.1f ms most\n",
                    percentile(late, 0.99), percentile(late, 1.0), median(answers),
                    percentile(answers, 1.0));
            }

            // Keystrokes in the search with every record listed, once the scan has read the
            // search texts, as a user typing a moment later finds it.
            auto *field =
                outlets(launcher).view2()->findChild<QLineEdit *>(QStringLiteral("mapsFilter"));
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 20000 && !outlets(launcher).maps()->searchTextsKnown())
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            std::printf("search texts known %.1f s after the scan\n",
                        double(settle.elapsed()) / 1e3);
            std::vector<double> filters, paints, filterCpu;
            for (const QString &typed :
                 {QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("can"),
                  QStringLiteral("cany"), QStringLiteral("canyon"), QStringLiteral("canyon n"),
                  QStringLiteral("canyon ni"), QStringLiteral("canyon"), QStringLiteral("")}) {
                QElapsedTimer key;
                key.start();
                const double cpu = threadCpuMilliseconds();
                field->setText(typed);
                filters.push_back(double(key.nsecsElapsed()) / 1e6);
                filterCpu.push_back(threadCpuMilliseconds() - cpu);
                key.restart();
                QApplication::processEvents();
                paints.push_back(double(key.nsecsElapsed()) / 1e6);
            }
            field->setText(QStringLiteral("canyon night"));
            const int matched = outlets(launcher).maps()->rowCount();
            std::printf(
                "filter, %d records: a keystroke filters in %.1f ms median, %.1f ms most "
                "(processor time %.1f ms median, %.1f ms most); the table then paints in "
                "%.1f ms median, %.1f ms most; \"canyon night\" shows %d\n",
                outlets(launcher).maps()->contentCount(), median(filters), percentile(filters, 1.0),
                median(filterCpu), percentile(filterCpu, 1.0), median(paints),
                percentile(paints, 1.0), matched);
            if (matched != expected / 50) {
                std::fprintf(stderr, "the filter shows %d records, expected %d\n", matched,
                             expected / 50);
                status = 1;
            }
            QString pasted;
            while (pasted.size() < 10000)
                pasted += QStringLiteral("word%1 ").arg(pasted.size() % 977);
            QElapsedTimer paste;
            paste.start();
            field->setText(pasted.left(10000));
            QApplication::processEvents();
            std::printf("filter of 10,000 characters: %.1f ms, %d shown\n",
                        double(paste.nsecsElapsed()) / 1e6, outlets(launcher).maps()->rowCount());
            field->clear();
        }
        // The next tree takes the game folder's place.
        MapTrees::keep(game, entries);
    }
    // One folder of 100,000 files: read in one go, its records arrive as those of many folders.
    {
        constexpr int wide = 100000;
        std::printf("\n== one folder of %d entries, %d maps\n", wide, wide / 5);
        if (!makeWideFolder(game, wide)) {
            std::fprintf(stderr, "could not make the folder of %d entries\n", wide);
            return 1;
        }
        findSeconds(game);
        std::vector<double> finds, scans;
        for (int run = 0; run < runs; ++run) {
            finds.push_back(findSeconds(game));
            Started started = startUp();
            scans.push_back(started.seconds);
            if (!listedOnce(*started.launcher, wide / 5, "one wide folder"))
                status = 1;
        }
        std::printf("scan: %.3f s median   find: %.3f s median   ratio %.2f   (load %s)\n",
                    median(scans), median(finds), median(scans) / median(finds),
                    qPrintable(loadAverage()));
        QDir(game).removeRecursively();
    }
    std::printf("\nload average at the end: %s\n", qPrintable(loadAverage()));
    return status;
}
