// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "platform/lists/RowOrder.h"
#include "platform/lists/SortKey.h"

// Where records arriving at a sorted list go, worked out where they were found rather than by
// the list: each record's sort key for the column `column`, and the row it takes, in ascending
// order (equal keys in the order they came), among the records that arrived before it, those of
// its own batch included. A list that holds just those records puts each in its row after
// comparing it with its two neighbours alone.
// `sequence` names the run of arrivals the rows count in, `first` the place of the batch's first
// record in it: a list that holds just the records before it in that run, in their order, need
// not check the rows at all.
struct ArrivalOrder {
    QString column;
    std::vector<SortKey> keys;  // empty, or one a record
    std::vector<int> rows;      // empty, or one a record
    quint64 sequence = 0;       // none
    size_t first = 0;
    bool isEmpty() const { return keys.empty(); }
    // The records from the `first`th, `count` of them.
    ArrivalOrder slice(size_t first, size_t count) const;
};

// The rows of one list's arrivals, as ArrivalOrder gives them: each key placed after those
// before it. Keys of the plain kind are kept side by side in one block, so that placing one
// compares bytes already near each other and allocates nothing of its own.
class ArrivalPlaces {
  public:
    ArrivalPlaces();
    // The row `key` takes among the keys placed before it.
    int place(const SortKey &key);
    // This run of arrivals, unlike any other, and how many were placed in it.
    quint64 sequence() const { return id; }
    size_t placed() const { return keys.size(); }

  private:
    // A key placed: `size` bytes from `at` in `plain`, the first eight of them in `head` to be
    // compared as a number (zeros past the end); or, for a key of the collator's (`size` ==
    // `other`), `others[at]`.
    struct Placed {
        quint64 head;
        quint32 at;
        quint32 size;
    };
    static constexpr quint32 other = ~quint32(0);
    std::string_view plainOf(const Placed &key) const;
    SortKey keyOf(const Placed &key) const;
    int compare(quint32 a, quint32 b) const;

    quint64 id;
    std::vector<Placed> keys;  // in the order placed
    std::vector<char> plain;
    std::vector<SortKey> others;
    RowOrder order;  // their numbers, sorted
};
