// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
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
// before it.
class ArrivalPlaces {
  public:
    ArrivalPlaces();
    // The row `key` takes among the keys placed before it.
    int place(SortKey key);
    // This run of arrivals, unlike any other, and how many were placed in it.
    quint64 sequence() const { return id; }
    size_t placed() const { return keys.size(); }

  private:
    quint64 id;
    std::vector<SortKey> keys;  // in the order placed
    RowOrder order;             // their numbers, sorted
};
