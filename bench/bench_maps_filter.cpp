// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the Maps search until the window shows its result, with 200,000 records (a
// game folder of a million entries), against a keystroke in a plain line edit of a window of its
// own until it shows the letter, interleaved pair by pair:
//   scanning  keystrokes from the moment the scan starts until its last record is listed, as a
//             user typing at once after start finds it
//   listed    keystrokes once every record is listed
// A keystroke is posted as the platform would post it; it has been answered when every widget
// that shows its result has painted and the paint has been flushed: the field for the line edit;
// for the search the field, and the table when the keystroke changed the rows it shows (a letter
// that leaves the matches as they were changes nothing on the table). The keys type words and
// take them back letter by letter, so the search narrows, widens and empties; the keystrokes
// that changed the table's rows are also given apart.
// Exits non-zero when a keystroke went unpainted, the table shows other records than before a
// keystroke without having painted, a record is missing, or the search shows other records than
// the words match. BENCH_FILTER_ENTRIES sets the tree's size; BENCH_FILTER_RESCANS=n rescans n
// times after the first scan, typing meanwhile, and gives those keystrokes apart as "rescans";
// BENCH_MAP_TREES keeps the tree from one run to the next (see bench_map_scan).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Launcher.h"
#include "core/catalogue/PreviewCache.h"
#include "core/catalogue/map_record.h"
#include "platform/lists/ListModel.h"
#include "support/BenchFigures.h"
#include "support/MapTrees.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

using BenchFigures::loadAverage;
using BenchFigures::median;
using BenchFigures::minimum;
using BenchFigures::percentile;

namespace {

// Notes which of the watched widgets have painted since the last reset.
class PaintWatch : public QObject {
  public:
    void watch(std::vector<QWidget *> widgets) {
        for (QWidget *w : watched)
            w->removeEventFilter(this);
        watched = std::move(widgets);
        painted.assign(watched.size(), false);
        for (QWidget *w : watched)
            w->installEventFilter(this);
    }
    bool all() const { return all(painted.size()); }
    // Whether the first `n` watched have painted.
    bool all(size_t n) const {
        return std::all_of(painted.begin(), painted.begin() + qsizetype(n),
                           [](bool p) { return p; });
    }

  protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            for (size_t i = 0; i < watched.size(); ++i)
                if (watched[i] == object)
                    painted[i] = true;
        return false;
    }

  private:
    std::vector<QWidget *> watched;
    std::vector<bool> painted;
};

struct Key {
    int code;
    QString text;
};

// Words typed and taken back, letter by letter.
std::vector<Key> script() {
    std::vector<Key> keys;
    for (const char *word : {"canyon", "night", "harbor", "m1"}) {
        const QString w = QString::fromLatin1(word);
        for (const QChar c : w)
            keys.push_back({c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                        : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                            QString(c)});
        for (qsizetype i = 0; i < w.size(); ++i)
            keys.push_back({Qt::Key_Backspace, QString(QChar(8))});
    }
    return keys;
}

// Posts a key press and release to `into` and runs the event loop until every one of `shows`
// has painted: the milliseconds that took, or -1 when they did not within seconds. When `also`
// is given, so is `changed`, asked once `shows` have painted: whether `also` must paint as well.
double keystroke(PaintWatch &watch, QWidget *into, const std::vector<QWidget *> &shows,
                 const Key &key, QWidget *also = nullptr,
                 const std::function<bool()> &changed = {}) {
    std::vector<QWidget *> watched = shows;
    if (also)
        watched.push_back(also);
    watch.watch(watched);
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::postEvent(
        into, new QKeyEvent(QEvent::KeyPress, key.code, Qt::NoModifier, key.text));
    QCoreApplication::postEvent(
        into, new QKeyEvent(QEvent::KeyRelease, key.code, Qt::NoModifier, key.text));
    double ms = -1;
    std::optional<bool> needsAlso;
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (!watch.all(shows.size()))
            continue;
        if (also && !needsAlso)
            needsAlso = changed();
        if (!also || watch.all() || !*needsAlso) {
            ms = now;
            break;
        }
    }
    watch.watch({});
    return ms;
}

void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}

struct Phase {
    std::vector<double> search, edit;
    std::vector<bool> changed;  // whether the search's keystroke changed the table's rows
};

void printPairs(const char *name, const char *what, const std::vector<double> &search,
                const std::vector<double> &edit, const char *target) {
    const double sMin = minimum(search), sMed = median(search);
    const double eMin = minimum(edit), eMed = median(edit);
    std::printf(
        "  %-9s %3zu pairs %s\n"
        "                      search    min %6.2f ms  median %6.2f ms  p90 %6.2f ms  most %6.2f "
        "ms\n"
        "                      line edit min %6.2f ms  median %6.2f ms  p90 %6.2f ms  most %6.2f "
        "ms\n"
        "                      ratio     min %5.2f x   median %5.2f x  %s\n",
        name, search.size(), what, sMin, sMed, percentile(search, 0.9), percentile(search, 1.0),
        eMin, eMed, percentile(edit, 0.9), percentile(edit, 1.0), sMin / eMin, sMed / eMed, target);
}

void print(const char *name, const Phase &p) {
    printPairs(name, "(every keystroke)", p.search, p.edit, "(target <= 2.00)");
    for (const bool changed : {true, false}) {
        std::vector<double> search, edit;
        for (size_t i = 0; i < p.search.size(); ++i)
            if (p.changed[i] == changed) {
                search.push_back(p.search[i]);
                edit.push_back(p.edit[i]);
            }
        if (!search.empty())
            printPairs("",
                       changed ? "of them changed the rows the table shows"
                               : "of them left the rows the table shows as they were",
                       search, edit, "");
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    // Both windows paint and flush to an X server, as on a desktop, when there is one to start.
    XServer x;
    if (x.start()) {
        qputenv("DISPLAY", QByteArray::fromStdString(x.display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    }
    QApplication app(argc, argv);
    TestHome home;
    const int entries = qEnvironmentVariableIsSet("BENCH_FILTER_ENTRIES")
                            ? qEnvironmentVariableIntValue("BENCH_FILTER_ENTRIES")
                            : 1000000;
    const int expected = MapTrees::recordsIn(entries);
    const QString game = home.gameFolder();
    if (!MapTrees::take(game, entries)) {
        std::fprintf(stderr, "could not make the tree of %d entries\n", entries);
        return 1;
    }
    std::printf("platform: %s; %d records in %d entries; load %s\n",
                qPrintable(QGuiApplication::platformName()), expected, entries,
                qPrintable(loadAverage()));

    // The yardstick: a plain line edit in a window of its own.
    QWidget reference;
    auto *edit = new QLineEdit(&reference);
    (new QVBoxLayout(&reference))->addWidget(edit);
    reference.resize(480, 80);
    reference.move(1200, 0);
    reference.show();

    auto launcher = std::make_unique<Launcher>(WindowDescription::load());
    launcher->awakeWindow();
    QMainWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w))
            window = main;
    if (!window) {
        std::fprintf(stderr, "no launcher window\n");
        return 1;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowExposed(&reference)) {
        std::fprintf(stderr, "the windows were not shown\n");
        return 1;
    }
    // The Maps page, as its toolbar item shows it.
    for (QAction *item : window->findChild<QToolBar *>(QStringLiteral("toolbar"))->actions())
        if (item->property("identifier").toString() == QLatin1String("2"))
            item->trigger();
    settle(500);
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("mapsFilter"));
    auto *table = window->findChild<QTableView *>(QStringLiteral("maps"));
    auto *maps = table ? qobject_cast<ListModel *>(table->model()) : nullptr;
    auto *prog = window->findChild<QProgressBar *>(QStringLiteral("prog"));
    if (!field || !table || !maps || !prog || !table->isVisible()) {
        std::fprintf(stderr, "the Maps page is not on show\n");
        return 1;
    }

    PaintWatch watch;
    const std::vector<Key> keys = script();
    int status = 0;
    size_t next = 0;
    // The records in the rows the table has room for.
    const auto onShow = [&] {
        QStringList shown;
        const int first = std::max(0, table->rowAt(0));
        for (int row = first; row < maps->rowCount() &&
                              table->rowViewportPosition(row) < table->viewport()->height();
             ++row)
            shown.append(maps->recordAt(row).value<Map>().storedPath());
        return shown;
    };
    // The model tells the table of a new set of rows by a reset; records arriving from a scan
    // come as rows inserted.
    bool reset = false;
    QObject::connect(maps, &QAbstractItemModel::modelReset, [&] { reset = true; });
    // One pair: the line edit's keystroke, then the search's, the same key. Once every record is
    // listed, the table shows the same records after a keystroke it did not repaint for.
    const auto pair = [&](Phase &phase, bool listed) {
        const Key &key = keys[next++ % keys.size()];
        const double e = keystroke(watch, edit, {edit}, key);
        const QStringList before = listed ? onShow() : QStringList();
        reset = false;
        bool changed = false;
        const double s = keystroke(watch, field, {field}, key, table->viewport(), [&] {
            changed = reset || (listed && onShow() != before);
            return changed;
        });
        if (e < 0 || s < 0) {
            std::fprintf(stderr, "a keystroke was not painted (%s)\n",
                         e < 0 ? "line edit" : "search");
            status = 1;
            return;
        }
        phase.edit.push_back(e);
        phase.search.push_back(s);
        phase.changed.push_back(changed);
    };

    // Typing from the moment the scan starts.
    Phase scanning;
    QElapsedTimer sinceStart;
    sinceStart.start();
    launcher->awakeSettings();
    while (!prog->isHidden() && sinceStart.elapsed() < 120000) {
        pair(scanning, false);
        settle(20);
    }
    const double scanSeconds = double(sinceStart.elapsed()) / 1e3;
    // Rescans, typed into as the first scan was, for more keystrokes while records arrive; each
    // also frees the records of the one before, a few milliseconds at a time.
    Phase rescanning;
    const int rescans = qEnvironmentVariableIntValue("BENCH_FILTER_RESCANS");
    for (int rescan = 0; rescan < rescans && status == 0; ++rescan) {
        launcher->initMaps();
        QElapsedTimer sinceRescan;
        sinceRescan.start();
        while (!prog->isHidden() && sinceRescan.elapsed() < 120000) {
            pair(rescanning, false);
            settle(20);
        }
    }
    // The words of the search texts are indexed beside the scan; until the index has caught up
    // the search reads the texts of the records it does not cover yet.
    QElapsedTimer indexing;
    indexing.start();
    maps->waitUntilSearchIndexed();
    const double indexLateMs = double(indexing.nsecsElapsed()) / 1e6;
    // The text as the scan left it is typed away, untimed.
    while (next % keys.size() != 0) {
        const Key &key = keys[next++ % keys.size()];
        keystroke(watch, edit, {edit}, key);
        keystroke(watch, field, {field}, key);
    }
    settle(300);
    if (maps->contentCount() != expected || maps->rowCount() != expected) {
        std::fprintf(stderr, "%d records listed, %d rows shown; expected %d\n",
                     maps->contentCount(), maps->rowCount(), expected);
        status = 1;
    }

    Phase listed;
    while (listed.search.size() < 2 * keys.size() && status == 0) {
        pair(listed, true);
        // The search must show exactly the records whose name or description hold the words.
        if (next % keys.size() == 6) {
            int canyon = 0;
            for (int n = 0; n < expected; ++n)
                canyon += MapTrees::description(quint32(n)).contains(QLatin1String("canyon"));
            if (field->text() != QLatin1String("canyon") || maps->rowCount() != canyon) {
                std::fprintf(stderr, "\"%s\" shows %d records, expected %d for \"canyon\"\n",
                             qPrintable(field->text()), maps->rowCount(), canyon);
                status = 1;
            }
        }
        settle(5);
    }
    if (maps->rowCount() != expected) {
        std::fprintf(stderr, "the emptied search shows %d of %d\n", maps->rowCount(), expected);
        status = 1;
    }

    std::printf("keystroke -> paint, %d records (load %s)\n", expected, qPrintable(loadAverage()));
    std::printf(
        "  the scan listed every record %.1f s after it started, typed into meanwhile; "
        "the search index caught up %.1f ms after the last record\n",
        scanSeconds, indexLateMs);
    // The descriptions the scan read, kept in their records: their bytes and, for each, a
    // block of its own.
    double descriptionBytes = 0;
    for (const QVariant &record : maps->content())
        descriptionBytes += double(record.value<Map>().text().size()) + 32;
    std::printf(
        "  memory kept for the search: texts %.1f MB, the index of their words %.1f MB; "
        "descriptions read %.1f MB; previews at most %.1f MB\n",
        double(maps->searchTextBytes()) / 1048576.0, double(maps->searchIndexBytes()) / 1048576.0,
        descriptionBytes / 1048576.0, double(PreviewCache::defaultBudgetBytes) / 1048576.0);
    if (scanning.search.size() >= 5)
        print("scanning", scanning);
    else
        std::printf("  scanning: only %zu pairs before the scan ended\n", scanning.search.size());
    if (rescanning.search.size() >= 5)
        print("rescans", rescanning);
    else if (rescans > 0)
        std::printf("  rescans: only %zu pairs before they ended\n", rescanning.search.size());
    print("listed", listed);
    launcher.reset();
    MapTrees::keep(game, entries);
    return status;
}
