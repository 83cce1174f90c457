// The map scan on a large game folder, measured against `find` walking the same tree:
//   scan   wall time from initMaps until every record is in the list and the indicator stopped,
//          compared with find listing the maps and demos (target: at most 1.5 times find)
//   stall  the longest gap between ticks of a 1 ms timer while the records arrive (target < 50 ms)
//   paint  one screen of the map table (about 15 rows), previews read from disk (target < 16 ms)
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Launcher.h"
#include "core/catalogue/MapWalker.h"
#include "platform/lists/ListModel.h"
#include "support/TestSupport.h"

namespace {

constexpr int folders = 2000;
constexpr int mapsPerFolder = 20;   // 15 maps and 5 demos: 40,000 in all
constexpr int filesPerFolder = 99;  // with their previews, descriptions, settings and others
constexpr int entries = folders * (1 + filesPerFolder);  // 200,000

bool writeFile(const std::string &path, const QByteArray &bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && ok;
}

QByteArray previewJpeg(int seed) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(20, 60, 120, 30, Qt::darkGray);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return bytes;
}

// 2,000 folders under packages/ and demos/, three levels deep, each with 20 maps or demos and
// their companions.
bool makeGameFolder(const QString &game) {
    const std::string root = QFile::encodeName(game).toStdString();
    if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    std::vector<std::string> made;
    auto makeFolder = [&](const std::string &path) {
        if (made.size() >= size_t(folders) || mkdir(path.c_str(), 0755) != 0)
            return false;
        made.push_back(path);
        return true;
    };
    for (const char *top : {"/packages", "/demos"}) {
        makeFolder(root + top);
        for (int group = 0; group < 25; ++group) {
            const std::string groupPath = root + top + "/g" + std::to_string(group);
            if (!makeFolder(groupPath))
                break;
            for (int sub = 0; sub < 48; ++sub)
                makeFolder(groupPath + "/s" + std::to_string(sub));
        }
    }
    if (made.size() != size_t(folders))
        return false;

    std::vector<QByteArray> previews;
    for (int i = 0; i < 16; ++i)
        previews.push_back(previewJpeg(i));
    const QByteArray text = "A generated map for measuring the scan.";
    int n = 0;
    for (const std::string &dir : made) {
        int written = 0;
        for (int i = 0; i < mapsPerFolder; ++i, ++n) {
            const std::string base = dir + "/map" + std::to_string(n);
            const bool demo = i % 4 == 0;
            bool ok = writeFile(base + (demo ? ".vdm" : ".vmz"), "data");
            ok = ok && writeFile(base + ".jpg", previews[size_t(n) % previews.size()]);
            ok = ok && writeFile(base + ".txt", text);
            written += 3;
            if (i % 2 == 0) {
                ok = ok && writeFile(base + ".cfg", "fog 100\n");
                ++written;
            }
            if (!ok)
                return false;
        }
        for (int i = written; i < filesPerFolder; ++i)
            if (!writeFile(dir + "/other" + std::to_string(i) + ".dat", "x"))
                return false;
    }
    return true;
}

double findSeconds(const QString &game) {
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start("find", {game, "(", "-name", "*.vmz", "-o", "-name", "*.vdm", ")", "-print"});
    find.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

struct ScanFigures {
    double seconds = 0;
    double longestStallMilliseconds = 0;
    qsizetype records = 0;
};

ScanFigures scanOnce(Launcher &launcher) {
    ScanFigures figures;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 last = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestStallMilliseconds =
            std::max(figures.longestStallMilliseconds, (now - last) / 1e6);
        last = now;
        if (launcher.prog->isHidden()) {
            figures.seconds = now / 1e9;
            figures.records = launcher.maps->content().size();
            loop.quit();
        }
    });
    clock.start();
    launcher.initMaps();
    last = clock.nsecsElapsed();
    tick.start();
    loop.exec();
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TestHome home;
    std::printf("generating %d entries (%d maps and demos) in %d folders...\n", entries,
                folders * mapsPerFolder, folders);
    std::fflush(stdout);
    if (!makeGameFolder(home.gameFolder())) {
        std::fprintf(stderr, "could not make the game folder\n");
        return 1;
    }

    int status = 0;
    {
        Launcher launcher(WindowDescription::load());
        QWidget *page = launcher.view2;
        auto *table = page->findChild<QTableView *>("maps");
        page->resize(720, 15 * 48 + table->horizontalHeader()->sizeHint().height() + 80);
        page->show();
        QApplication::processEvents();

        findSeconds(home.gameFolder());  // warm the caches for both

        // The walk on its own, for reference: no hand-over, no list, no table.
        struct Count : MapWalker::Sink {
            int n = 0;
            void found(Map) override { ++n; }
        } count;
        QElapsedTimer walkTimer;
        walkTimer.start();
        MapWalker::walk(home.gameFolder(), false, {{"vmz", "Editor"}, {"vdm", "Viewer"}}, count);
        const double walkSeconds = walkTimer.nsecsElapsed() / 1e9;
        std::vector<double> finds, scans, stalls;
        qsizetype records = 0;
        for (int run = 0; run < 3; ++run) {
            finds.push_back(findSeconds(home.gameFolder()));
            const ScanFigures scan = scanOnce(launcher);
            scans.push_back(scan.seconds);
            stalls.push_back(scan.longestStallMilliseconds);
            records = scan.records;
            std::printf("  run %d: scan %.3f s, find %.3f s, stall %.1f ms\n", run, scan.seconds,
                        finds.back(), scan.longestStallMilliseconds);
        }
        const double find = median(finds), scan = median(scans);
        const double stall = *std::max_element(stalls.begin(), stalls.end());
        std::printf("records listed: %lld (expected %d)\n", static_cast<long long>(records),
                    folders * mapsPerFolder);
        std::printf("scan:  %.3f s   find: %.3f s   ratio %.2f (target <= 1.50)\n", scan, find,
                    scan / find);
        std::printf("walk:  %.3f s   the walk alone (%d records), without the list\n", walkSeconds,
                    count.n);
        std::printf("stall: %.1f ms longest event-loop gap while records arrive (target < 50)\n",
                    stall);

        // One screen of rows, painted as the window would, every value read afresh.
        table->scrollToTop();
        QApplication::processEvents();
        const int rows =
            table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QImage target(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        std::vector<double> paints;
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer timer;
            timer.start();
            table->viewport()->render(&target);
            paints.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double paint = median(paints);
        std::printf("paint: %.2f ms median, %.2f ms worst for %d rows (target < 16)\n", paint,
                    *std::max_element(paints.begin(), paints.end()), rows);
        if (records != folders * mapsPerFolder)
            status = 1;
    }
    return status;
}
