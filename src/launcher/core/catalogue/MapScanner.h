// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "core/catalogue/DescriptionReaders.h"
#include "core/catalogue/FileRoles.h"
#include "core/catalogue/map_record.h"
#include "platform/lists/ArrivalOrder.h"

// Runs the map scans on a thread of their own, one after the other, and hands the records found to
// the thread that owns the scanner in the order they were found, in batches, without waiting.
// The owning thread takes the records from a queue in slices of a few dozen, for a few
// milliseconds at a time, so a fast scan never holds its event loop for long, however much each
// record costs the receiver.
// Starting a new scan abandons the one before: it is asked to stop, and whatever it still hands
// over is dropped, so only the newest scan's records arrive and only its end is announced.
// The scanner owns its thread and the few that read descriptions beside the records meanwhile;
// destroying it stops and joins them.
class MapScanner : public QObject {
    Q_OBJECT
  public:
    // Where a scan looks; asked on the scan thread, so each must be safe to call from there.
    struct Locations {
        std::function<bool()> hasUserdir;
        std::function<QString()> gameFolder;
        std::function<std::optional<QString>()> userFolder;
    };

    // A batch is handed over once it holds this many records, or when its first record has
    // waited this long, whichever comes first.
    static constexpr int batchSize = 250;
    static constexpr int batchMilliseconds = 10;
    // How long the owning thread spends on records before it lets other events run, and how
    // many it hands on at once between two looks at the clock.
    static constexpr int deliveryMilliseconds = 3;
    static constexpr qsizetype sliceSize = 64;

    explicit MapScanner(QObject *parent = nullptr);
    ~MapScanner() override;

    // Starts a scan: user folder mode is read once; the game folder is walked, then, in user
    // folder mode, the user folder (its records marked `user`). A missing folder gives nothing.
    // Every record gets `fallbacks` for its image.
    void start(FileRoles::Table roles, Locations locations,
               std::shared_ptr<const Map::Fallbacks> fallbacks = nullptr);
    // What a search looks in for a record (`searchText`, called on the scan thread as each record
    // is found, its companions read): each record is handed over with it.
    void setSearchText(std::function<QByteArray(const Map &)> text) {
        searchText = std::move(text);
    }
    // What the list the records go to sorts by: the column's name and a record's value in it
    // (`value`, called on the scan's threads). Each record is handed over with its sort key and
    // its row among those before it (see ArrivalOrder), so the list need not compare it with
    // more than its neighbours. No value, no keys. Read when a scan starts.
    void setSortKey(QString column, std::function<QString(const Map &)> value) {
        sortColumn = std::move(column);
        sortValue = std::move(value);
    }

    // A scan started and its end not yet announced.
    bool isScanning() const { return scanning; }
    // Holds the hand-over back for a while, so that what the user just did is answered and
    // painted before more records arrive; the records wait in the queue meanwhile.
    void holdBack(int milliseconds);

  signals:
    // Map records (QVariant holding Map) of the newest scan, in the order found, at most
    // `sliceSize` at a time, each with its search text (none when no `searchText` is set) and
    // its sort key and row (none when no sort key is set).
    void recordsFound(const QVariantList &records, const QByteArrayList &searchTexts,
                      const ArrivalOrder &arranged);
    // The newest scan has handed over its last record.
    void finished();

  private:
    // What a scan is asked to do.
    struct Request {
        quint64 generation;
        FileRoles::Table roles;
        Locations locations;
        std::shared_ptr<const Map::Fallbacks> fallbacks;
        std::function<QByteArray(const Map &)> searchText;
        QString sortColumn;
        std::function<QString(const Map &)> sortValue;
    };

    // What a scan thread hands over: a batch of records with their search texts, or the end.
    struct Handover {
        static Handover batch(quint64 of, QVariantList records, QByteArrayList texts,
                              ArrivalOrder arranged) {
            Handover h;
            h.generation = of;
            h.records = std::move(records);
            h.texts = std::move(texts);
            h.arranged = std::move(arranged);
            return h;
        }
        static Handover last(quint64 of) {
            Handover h;
            h.generation = of;
            h.end = true;
            return h;
        }
        quint64 generation = 0;
        QVariantList records;
        QByteArrayList texts;  // empty, or one a record
        ArrivalOrder arranged;
        bool end = false;
        qsizetype taken = 0;  // records already handed on
    };

    void work(std::stop_token stop);
    void run(const Request &request, std::stop_token stop);
    void post(Handover handover);
    void deliver();

    std::function<QByteArray(const Map &)> searchText;
    QString sortColumn;
    std::function<QString(const Map &)> sortValue;
    quint64 generation = 0;  // the newest scan's; read and written on the owning thread only
    bool scanning = false;
    QMutex queueLock;
    std::deque<Handover> queue;
    bool deliveryPending = false;
    QDeadlineTimer heldUntil;  // read and written on the owning thread only
    std::mutex requestLock;
    std::condition_variable_any requested;
    std::optional<Request> pending;  // the scan asked for and not yet begun
    std::stop_source current;        // stops the scan under way
    // The scan thread's helpers, made with it; they read the descriptions beside the records.
    std::unique_ptr<DescriptionReaders> readers;
    std::jthread worker;  // last, so it is joined before the rest goes
};
