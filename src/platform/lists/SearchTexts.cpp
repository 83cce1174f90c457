// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/SearchTexts.h"

#include <algorithm>
#include <bit>

#include "platform/lists/WordFilter.h"

// Holds the records' texts end to end in one buffer, found by `start` and `length`, and for each
// byte class a bitmap of the records whose text has it. `resize` comes first, since `set` ignores
// a number past the end; `set` then fills the buffer and the bitmaps, which `holds` and
// `keepHolding` read. Bits past the last record are kept zero, so a later growth finds them clear.
void SearchTexts::resize(size_t count) {
    start.resize(count, 0);
    length.resize(count, unknown);
    for (std::vector<quint64> &bits : holders) {
        bits.resize((count + 63) / 64, 0);
        if (count % 64 != 0)
            bits.back() &= (quint64(1) << (count % 64)) - 1;
    }
}

// True when no class is asked for; `id` must be below the resized count, as it isn't checked.
bool SearchTexts::holds(quint32 id, quint64 classes) const {
    for (quint64 c = classes; c; c &= c - 1)
        if (!(holders[size_t(std::countr_zero(c))][id / 64] >> (id % 64) & 1))
            return false;
    return true;
}

// The first text given for a record stays until `forget`, `renumber` or `clear`.
void SearchTexts::set(quint32 id, QByteArrayView text) {
    if (id >= length.size() || known(id))
        return;
    // The offset is the buffer's size before the text is appended below.
    start[id] = quint32(bytes.size());
    length[id] = quint32(text.size());
    const quint64 classes =
        WordFilter::byteClasses(std::string_view(text.data(), size_t(text.size())));
    for (quint64 c = classes; c; c &= c - 1)
        holders[size_t(std::countr_zero(c))][id / 64] |= quint64(1) << (id % 64);
    bytes.insert(bytes.end(), text.begin(), text.end());
    ++made;
}

void SearchTexts::forget() {
    // Swapping with an empty vector gives the memory back, which `clear()` on it would not.
    std::vector<char>().swap(bytes);
    std::fill(start.begin(), start.end(), 0);
    std::fill(length.begin(), length.end(), unknown);
    for (std::vector<quint64> &bits : holders)
        std::fill(bits.begin(), bits.end(), 0);
    made = 0;
}

// Rebuilds into a fresh object, which also closes the gaps left by dropped records, those mapped
// to -1. If two map to one number, the lower old one wins.
void SearchTexts::renumber(const std::vector<quint32> &renumbered, size_t count) {
    SearchTexts kept;
    kept.resize(count);
    for (quint32 id = 0; id < renumbered.size() && id < length.size(); ++id)
        if (renumbered[id] != quint32(-1) && known(id)) {
            const std::string_view text = at(id);
            kept.set(renumbered[id], QByteArrayView(text.data(), qsizetype(text.size())));
        }
    *this = std::move(kept);
}

void SearchTexts::clear() {
    *this = SearchTexts();
}

void SearchTexts::keepHolding(quint32 from, quint32 to, quint64 classes,
                              std::vector<quint64> &bits) const {
    // Also keeps `to - 1` from wrapping when `to` is 0.
    if (from >= to)
        return;
    // A word of 64 records at a time, class by class; the first and last words may hold records
    // outside the range, which keep their bits.
    const size_t first = from / 64, last = (to - 1) / 64;
    const quint64 head = ~quint64(0) << (from % 64);
    // For records 70 to 199, `head` drops the low 6 bits of word 1 and `tail` keeps the low 8 of
    // word 3. A `to` at a multiple of 64 needs the whole last word.
    const quint64 tail = to % 64 ? (quint64(1) << (to % 64)) - 1 : ~quint64(0);
    for (quint64 c = classes; c; c &= c - 1) {
        const std::vector<quint64> &holding = holders[size_t(std::countr_zero(c))];
        if (first == last) {
            bits[first] &= holding[first] | ~(head & tail);
            continue;
        }
        bits[first] &= holding[first] | ~head;
        for (size_t b = first + 1; b < last; ++b)
            bits[b] &= holding[b];
        bits[last] &= holding[last] | ~tail;
    }
}
