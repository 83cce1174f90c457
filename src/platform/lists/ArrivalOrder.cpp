// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/ArrivalOrder.h"

#include <algorithm>
#include <atomic>

ArrivalOrder ArrivalOrder::slice(size_t first, size_t count) const {
    ArrivalOrder part;
    part.column = column;
    part.sequence = sequence;
    part.first = this->first + first;
    const auto take = [&](const auto &from, auto &to) {
        if (first < from.size())
            to.assign(from.begin() + qsizetype(first),
                      from.begin() + qsizetype(std::min(from.size(), first + count)));
    };
    take(keys, part.keys);
    take(rows, part.rows);
    return part;
}

ArrivalPlaces::ArrivalPlaces() {
    static std::atomic<quint64> made{0};
    id = ++made;
}

int ArrivalPlaces::place(SortKey key) {
    const quint32 id = quint32(keys.size());
    keys.push_back(std::move(key));
    const int row = order.upperBound(id, [this](quint32 a, quint32 b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : a < b;
    });
    order.insert(row, &id, 1);
    return row;
}
