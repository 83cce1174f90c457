// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <string_view>
#include <vector>

// The texts a filter looks in, one a record, numbered as the records are. They lie one after the
// other in a single buffer, so that a filter over many thousands reads memory in a row instead
// of following a pointer a record. Beside them, for each class of bytes (WordFilter::byteClasses),
// the records whose text holds it, one bit a record: a filter by classes over every record is a
// few thousand words ANDed, not a look at each record.
class SearchTexts {
  public:
    // Numbers from the old size up have no text yet.
    void resize(size_t count);
    bool known(quint32 id) const { return length[id] != unknown; }
    // Sets a record's text; a text set once stays.
    void set(quint32 id, QByteArrayView text);
    std::string_view at(quint32 id) const {
        return {bytes.data() + start[id], length[id] == unknown ? 0 : length[id]};
    }
    // Whether a record's text holds every one of `classes` (WordFilter::byteClasses); an unknown
    // text holds none.
    bool holds(quint32 id, quint64 classes) const;
    size_t knownCount() const { return made; }
    // Clears the bits (one a record) of the records from `from` to before `to` whose texts lack
    // a class of `classes`.
    void keepHolding(quint32 from, quint32 to, quint64 classes, std::vector<quint64> &bits) const;
    size_t bytesHeld() const {
        size_t held = bytes.capacity() + (start.capacity() + length.capacity()) * sizeof(quint32);
        for (const std::vector<quint64> &bits : holders)
            held += bits.capacity() * sizeof(quint64);
        return held;
    }
    // Forgets every text (the records keep their numbers).
    void forget();
    // Keeps the texts of the records still there, renumbered: `renumbered[old]` is the new
    // number, or -1 for a record gone.
    void renumber(const std::vector<quint32> &renumbered, size_t count);
    void clear();

  private:
    static constexpr quint32 unknown = quint32(-1);
    std::vector<char> bytes;
    std::vector<quint32> start;
    std::vector<quint32> length;
    // For each class, a bit a record: whether its text holds a byte of that class.
    std::array<std::vector<quint64>, 64> holders;
    size_t made = 0;
};
