// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/catalogue/MapWalker.h"
#include "platform/lists/SortKey.h"

// Reads the descriptions beside the records a walk finds, on a few threads of its own, while the
// walk goes on, and hands the records on in the order found. Opening and reading a small file
// costs more than listing a folder's entry, so one thread alone would hold the walk back.
// The threads live as long as the readers, one run after another.
class DescriptionReaders {
  public:
    // What is made of each record beside it: its search text and, when the records are to be
    // sorted, its sort key.
    struct Made {
        QByteArray searchText;
        std::optional<SortKey> sortKey;
    };
    // Called with each record (a QVariant holding its Map, made on the reader thread) and what
    // was made of it, in the order found, on one reader thread at a time.
    using Out = std::function<void(QVariant record, Made made)>;
    // Made on the reader threads, side by side; none gives every record an empty text and no
    // key.
    using Make = std::function<Made(const Map &record)>;
    // Called on a reader thread, while nothing is handed on, every few milliseconds.
    using Quiet = std::function<void()>;

    explicit DescriptionReaders(int threads = 3);
    DescriptionReaders(const DescriptionReaders &) = delete;
    DescriptionReaders &operator=(const DescriptionReaders &) = delete;
    ~DescriptionReaders();

    // A run: what `add` is given goes to `out` until `finish`. Once `stop` is requested, what is
    // not read yet is dropped.
    void begin(Out out, Make make, Quiet quiet, std::stop_token stop);
    // Waits while many folders' records wait to be read, so their folders' descriptors stay few.
    void add(MapWalker::Finds finds);
    // Returns once every record added has gone out, or was dropped for a stop.
    void finish();

  private:
    struct Job {
        quint64 run;
        quint64 number;
        MapWalker::Finds finds;
    };
    struct Described {
        QVariant record;
        Made made;
    };
    using Read = std::vector<Described>;
    void work(std::stop_token stop);
    // Hands on the read jobs that are next in order, one thread at a time, the lock (held by
    // `guard` on entry and return) let go of while `out` runs, so the others read on meanwhile.
    void handOn(std::unique_lock<std::mutex> &guard);

    std::mutex lock;
    std::condition_variable_any wake;   // a job to read, or the end
    std::condition_variable_any moved;  // a job taken, read or handed on
    std::deque<Job> jobs;
    std::map<quint64, Read> read;  // by job number, waiting for those before
    quint64 run = 0;               // raised by each begin; a job of an older run is dropped
    quint64 added = 0;
    quint64 handed = 0;
    bool running = false;
    bool handing = false;  // a thread is handing records on
    int reading = 0;       // threads reading a job's records
    Out out;
    Make make;
    Quiet quiet;
    std::stop_token runStop;
    std::vector<std::jthread> threads;  // last, so they are joined before the rest goes
};
