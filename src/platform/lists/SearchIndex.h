// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

// The words of a list's search texts, so that a filter finds the records holding a word without
// reading every text: each distinct word (a run of bytes between ASCII blanks) is kept once with
// the records it occurs in, and every pair of bytes with the words holding it. A typed word,
// which holds no blank, occurs in a text exactly when it occurs in one of the text's words, so a
// look at the few words sharing its rarest pair answers for all the records. A word found in
// many records keeps them as a bit a record, which costs no more than their list and is marked
// 64 records at a time.
// Texts are indexed on a thread of the index's own, in the order they came, numbered from 0; a
// filter asks for the records indexed so far (`covered`) and reads the rest itself.
class SearchIndex {
  public:
    SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;
    ~SearchIndex();

    // The texts of the records numbered from `first`, which must be the number of texts given
    // so far; otherwise nothing is indexed any more until `clear`. False then.
    bool add(quint32 first, const QByteArrayList &texts);
    // Forgets every text; the next given is number 0 again.
    void clear();
    // Whether texts were given out of turn since the last `clear`.
    bool stopped() const { return broken; }

    // A word of a query: at least two bytes, none of them an ASCII blank.
    static bool answers(std::string_view word);
    // Sets `bits` (one bit a record, numbered from 0, zero past the last) to the records indexed
    // so far whose text holds every one of `words` (each answerable); returns how many records
    // that covers.
    quint32 match(const std::vector<std::string_view> &words, std::vector<quint64> &bits) const;
    // The memory the index holds, in bytes.
    size_t bytesHeld() const;
    // Waits until every text given has been indexed (for tests and measurements).
    void waitUntilIndexed() const;

  private:
    struct Data;
    struct Batch {
        quint64 generation;
        QByteArrayList texts;
    };
    void work(std::stop_token stop);

    // What waits to be indexed; held only for a moment, so handing texts over never waits.
    mutable std::mutex queueLock;
    mutable std::condition_variable_any changed;  // work to do, or work done
    std::deque<Batch> queue;
    std::vector<std::unique_ptr<Data>> discarded;  // freed on the index's thread
    std::atomic<quint64> generation = 0;           // raised by `clear`
    quint32 given = 0;                             // texts handed to `add` since `clear`
    bool broken = false;
    bool busy = false;  // the thread is indexing a batch
    // The index itself, held by the thread a few dozen texts at a time and by a filter.
    mutable std::mutex dataLock;
    mutable std::atomic<int> asking = 0;  // filters waiting for `dataLock`
    std::unique_ptr<Data> data;
    std::jthread indexing;  // last, so it is joined before the rest goes
};
