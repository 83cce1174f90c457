// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/MapScanner.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <chrono>

#include "core/catalogue/DescriptionReaders.h"
#include "core/catalogue/MapWalker.h"
#include "core/catalogue/map_record.h"

namespace {

using Clock = std::chrono::steady_clock;

// Collects records with their search texts and sort keys and posts them in order, in batches,
// each sorted record with the row it takes among those before it.
class BatchSink {
  public:
    using Post = std::function<void(QVariantList, QByteArrayList, ArrivalOrder)>;
    BatchSink(Post post, QString sortColumn) : post(std::move(post)) {
        arranged.column = std::move(sortColumn);
    }

    void found(QVariant record, DescriptionReaders::Made made) {
        if (batch.isEmpty()) {
            first = Clock::now();
            batch.reserve(MapScanner::batchSize);
            texts.reserve(MapScanner::batchSize);
            arranged.keys.reserve(MapScanner::batchSize);
            arranged.rows.reserve(MapScanner::batchSize);
            arranged.sequence = places.sequence();
            arranged.first = places.placed();
        }
        texts.append(std::move(made.searchText));
        if (made.sortKey) {
            arranged.rows.push_back(places.place(*made.sortKey));
            arranged.keys.push_back(std::move(*made.sortKey));
        }
        batch.append(std::move(record));
        if (batch.size() >= MapScanner::batchSize)
            flush();
    }

    // A batch also leaves when its first record has waited long enough, even while the walk
    // meets nothing but other files.
    void flushWhenOld() {
        if (!batch.isEmpty() &&
            Clock::now() - first >= std::chrono::milliseconds(MapScanner::batchMilliseconds))
            flush();
    }

    void flush() {
        if (batch.isEmpty())
            return;
        ArrivalOrder next;
        next.column = arranged.column;
        post(std::exchange(batch, {}), std::exchange(texts, {}),
             std::exchange(arranged, std::move(next)));
    }

  private:
    Post post;
    QVariantList batch;
    QByteArrayList texts;
    ArrivalOrder arranged;
    ArrivalPlaces places;  // every record of the scan posted so far
    Clock::time_point first;
};

// Passes what the walk finds to the description readers.
class ReadingSink : public MapWalker::Sink {
  public:
    explicit ReadingSink(DescriptionReaders &readers) : readers(readers) {}
    void found(Map) override {}  // every record comes through foundAll
    void foundAll(MapWalker::Finds finds) override { readers.add(std::move(finds)); }

  private:
    DescriptionReaders &readers;
};

}  // namespace

MapScanner::MapScanner(QObject *parent) : QObject(parent) {}

MapScanner::~MapScanner() {
    {
        std::lock_guard lock(requestLock);
        current.request_stop();
        pending.reset();
    }
    worker.request_stop();
    requested.notify_all();
    // `worker` is joined as it goes; a walk stops at its next entry.
}

void MapScanner::start(FileRoles::Table roles, Locations locations,
                       std::shared_ptr<const Map::Fallbacks> fallbacks) {
    const quint64 mine = ++generation;
    scanning = true;
    {
        std::lock_guard lock(requestLock);
        current.request_stop();
        pending = Request{
            mine,       std::move(roles), std::move(locations), std::move(fallbacks), searchText,
            sortColumn, sortValue};
    }
    requested.notify_all();
    // One thread for every scan: the window never waits for one to end, and each scan's
    // records take the memory the scan before it gave back rather than a new arena's.
    if (!worker.joinable()) {
        readers = std::make_unique<DescriptionReaders>();
        worker = std::jthread([this](std::stop_token stop) { work(stop); });
    }
}

void MapScanner::work(std::stop_token stop) {
    for (;;) {
        std::optional<Request> request;
        std::stop_token scanStop;
        {
            std::unique_lock lock(requestLock);
            if (!requested.wait(lock, stop, [this] { return pending.has_value(); }))
                return;
            request = std::move(pending);
            pending.reset();
            current = std::stop_source();
            scanStop = current.get_token();
        }
        run(*request, scanStop);
    }
}

void MapScanner::run(const Request &request, std::stop_token stop) {
    const quint64 mine = request.generation;
    const Locations &locations = request.locations;
    BatchSink sink(
        [this, mine](QVariantList records, QByteArrayList texts, ArrivalOrder arranged) {
            post(Handover::batch(mine, std::move(records), std::move(texts), std::move(arranged)));
        },
        request.sortColumn);
    ReadingSink reading(*readers);
    // Made on the reader threads, side by side.
    const auto make = [&request](const Map &record) {
        DescriptionReaders::Made made;
        if (request.searchText)
            made.searchText = request.searchText(record);
        if (request.sortValue)
            made.sortKey = SortKey::of(request.sortValue(record));
        return made;
    };
    const auto pass = [&](const QString &folder, bool user) {
        readers->begin(
            [&sink](QVariant record, DescriptionReaders::Made made) {
                sink.found(std::move(record), std::move(made));
            },
            make, [&sink] { sink.flushWhenOld(); }, stop);
        MapWalker::walk(folder, user, request.roles, reading, request.fallbacks, stop);
        readers->finish();
        // The game folder's last records need not wait for the user folder's first.
        sink.flush();
    };
    const bool userMode = locations.hasUserdir && locations.hasUserdir();
    if (locations.gameFolder)
        pass(locations.gameFolder(), false);
    if (userMode && locations.userFolder && !stop.stop_requested()) {
        if (const std::optional<QString> user = locations.userFolder())
            pass(*user, true);
    }
    post(Handover::last(mine));
}

void MapScanner::post(Handover handover) {
    QMutexLocker lock(&queueLock);
    queue.push_back(std::move(handover));
    if (std::exchange(deliveryPending, true))
        return;
    QMetaObject::invokeMethod(this, &MapScanner::deliver, Qt::QueuedConnection);
}

void MapScanner::holdBack(int milliseconds) {
    heldUntil = QDeadlineTimer(milliseconds, Qt::PreciseTimer);
}

void MapScanner::deliver() {
    if (!heldUntil.hasExpired()) {
        // Still pending: the rest once the hold is over.
        QTimer::singleShot(int(heldUntil.remainingTime()) + 1, Qt::PreciseTimer, this,
                           &MapScanner::deliver);
        return;
    }
    QElapsedTimer spent;
    spent.start();
    for (;;) {
        QVariantList slice;
        QByteArrayList texts;
        ArrivalOrder arranged;
        bool end = false;
        {
            QMutexLocker lock(&queueLock);
            if (queue.empty()) {
                deliveryPending = false;
                return;
            }
            if (spent.hasExpired(deliveryMilliseconds)) {
                // The rest after whatever else is waiting: timers, input, painting.
                QTimer::singleShot(0, this, &MapScanner::deliver);
                return;
            }
            Handover &front = queue.front();
            // An older scan's records, even those queued before the newer scan began, are
            // dropped.
            if (front.generation != generation) {
                queue.pop_front();
                continue;
            }
            if (front.end) {
                end = true;
            } else {
                // A batch goes over in slices, so the clock is read often whatever a batch
                // costs the receiver.
                const qsizetype n = std::min(front.records.size() - front.taken, sliceSize);
                if (front.taken == 0 && n == front.records.size()) {
                    slice = std::move(front.records);
                    texts = std::move(front.texts);
                    arranged = std::move(front.arranged);
                } else {
                    arranged = front.arranged.slice(size_t(front.taken), size_t(n));
                    slice.reserve(n);
                    for (qsizetype i = front.taken; i < front.taken + n; ++i)
                        slice.append(std::move(front.records[i]));
                    if (!front.texts.isEmpty()) {
                        texts.reserve(n);
                        for (qsizetype i = front.taken; i < front.taken + n; ++i)
                            texts.append(std::move(front.texts[i]));
                    }
                }
                front.taken += n;
            }
            if (end || front.taken >= front.records.size())
                queue.pop_front();
        }
        if (end) {
            scanning = false;
            emit finished();
        } else {
            emit recordsFound(slice, texts, arranged);
        }
    }
}
