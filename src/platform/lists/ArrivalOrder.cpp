// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/ArrivalOrder.h"

#include <algorithm>
#include <atomic>

// Works out the ascending row each arriving key takes among those placed before it, and cuts such
// results into smaller batches. place() stores a key as bytes in one shared block or whole in
// `others`, then finds its row through compare(). Rows build on the earlier calls, so keys must be
// placed in arrival order. A slice advances `first` but leaves its rows unchanged, as they still
// count in the whole run.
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
    // Counts from 1, since a sequence of 0 means none.
    id = ++made;
}

std::string_view ArrivalPlaces::plainOf(const Placed &key) const {
    return {plain.data() + key.at, key.size};
}

SortKey ArrivalPlaces::keyOf(const Placed &key) const {
    if (key.size == other)
        return others[key.at];
    // The value follows the key's zero byte.
    const std::string_view bytes = plainOf(key);
    const std::string_view value = bytes.substr(bytes.find('\0') + 1);
    return SortKey::of(QString::fromLatin1(value.data(), qsizetype(value.size())));
}

int ArrivalPlaces::compare(quint32 a, quint32 b) const {
    const Placed &x = keys[a];
    const Placed &y = keys[b];
    if (x.size != other && y.size != other) {
        // Most keys differ in their first bytes.
        if (x.head != y.head)
            return x.head < y.head ? -1 : 1;
        return plainOf(x).compare(plainOf(y));
    }
    if (x.size == other && y.size == other)
        return others[x.at].compare(others[y.at]);
    // One of each kind: the plain key is rebuilt from its value so that both are SortKeys.
    return keyOf(x).compare(keyOf(y));
}

int ArrivalPlaces::place(const SortKey &key) {
    const quint32 id = quint32(keys.size());
    const size_t at = plain.size();
    // The bound keeps offsets within 32 bits and a plain size from equalling `other`.
    if (key.appendPlain(plain) && plain.size() < other) {
        // The first bytes, most significant first, so that numbers compare as the bytes do.
        quint64 head = 0;
        // "ab" alone gives 0x6162000000000000.
        for (size_t i = 0; i < 8; ++i)
            head = head << 8 | (at + i < plain.size() ? quint8(plain[at + i]) : 0);
        keys.push_back({head, quint32(at), quint32(plain.size() - at)});
    } else {
        // Drops any bytes a refused key left behind.
        plain.resize(at);
        keys.push_back({0, quint32(others.size()), other});
        others.push_back(key);
    }
    // The key must already be in `keys`, where compare() looks it up.
    const int row = order.upperBound(id, [this](quint32 a, quint32 b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    order.insert(row, &id, 1);
    return row;
}
