// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/SearchTexts.h"

#include <algorithm>

#include "platform/lists/WordFilter.h"

void SearchTexts::resize(size_t count) {
    start.resize(count, 0);
    length.resize(count, unknown);
    byteClasses.resize(count, 0);
}

void SearchTexts::set(quint32 id, QByteArrayView text) {
    if (id >= length.size() || known(id))
        return;
    start[id] = quint32(bytes.size());
    length[id] = quint32(text.size());
    byteClasses[id] = WordFilter::byteClasses(std::string_view(text.data(), size_t(text.size())));
    bytes.insert(bytes.end(), text.begin(), text.end());
    ++made;
}

void SearchTexts::forget() {
    std::vector<char>().swap(bytes);
    std::fill(start.begin(), start.end(), 0);
    std::fill(length.begin(), length.end(), unknown);
    std::fill(byteClasses.begin(), byteClasses.end(), 0);
    made = 0;
}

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
    // A word of bits at a time, made in a register: one read and one write of `bits` per 64
    // records rather than per record.
    quint32 id = from;
    while (id < to) {
        const quint32 end = std::min(to, (id / 64 + 1) * 64);
        quint64 holding = 0;
        for (quint32 i = id; i < end; ++i)
            holding |= quint64((byteClasses[i] & classes) == classes) << (i % 64);
        const quint64 span =
            end - id == 64 ? ~quint64(0) : ((quint64(1) << (end - id)) - 1) << (id % 64);
        bits[id / 64] &= holding | ~span;
        id = end;
    }
}
