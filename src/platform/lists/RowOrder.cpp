// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/RowOrder.h"

#include <algorithm>
#include <bit>

// Keeps a sequence of numbers as consecutive blocks, with `starts` giving the row each block
// begins at, so a row is found by a binary search and an index into one block. The two vectors
// stay in step: an edit shifts the starts of the later blocks, an overgrown block is cut up and an
// emptied one is dropped. With starts 0, 512 and 1024, row 600 falls in block 1, at index 88.
size_t RowOrder::blockOf(int row) const {
    const auto after = std::upper_bound(starts.begin(), starts.end(), row);
    return after == starts.begin() ? 0 : size_t(after - starts.begin() - 1);
}

quint32 RowOrder::at(int row) const {
    const size_t b = blockOf(row);
    return blocks[b][size_t(row - starts[b])];
}

void RowOrder::insert(int row, const quint32 *ids, int n) {
    if (n <= 0)
        return;
    // `blockOf` returns 0 even when there are no blocks, so the first insertion has to make block
    // 0.
    if (blocks.empty()) {
        blocks.emplace_back();
        starts.push_back(0);
    }
    size_t b = blockOf(row);
    // A row at a block's start goes to the end of the block before, which keeps appends cheap.
    if (b > 0 && row == starts[b])
        --b;
    std::vector<quint32> &block = blocks[b];
    block.insert(block.begin() + (row - starts[b]), ids, ids + n);
    for (size_t i = b + 1; i < starts.size(); ++i)
        starts[i] += n;
    count += n;
    // A block may reach 1024 entries before it is cut, so a full piece takes another 512 before
    // the next split.
    if (block.size() > 2 * blockSize)
        split(b);
}

// Cuts into pieces of `blockSize`, the last taking what is left: 1025 entries from row 100 become
// pieces of 512, 512 and 1, starting at 100, 612 and 1124. No row moves, so the later starts stay
// as they are.
void RowOrder::split(size_t b) {
    std::vector<std::vector<quint32>> parts;
    const std::vector<quint32> &whole = blocks[b];
    for (size_t at = 0; at < whole.size(); at += blockSize)
        parts.emplace_back(whole.begin() + qsizetype(at),
                           whole.begin() + qsizetype(std::min(whole.size(), at + blockSize)));
    std::vector<int> partStarts;
    int start = starts[b];
    for (const std::vector<quint32> &part : parts) {
        partStarts.push_back(start);
        start += int(part.size());
    }
    // The pieces are copies, so `whole` is no longer needed once its block goes.
    blocks.erase(blocks.begin() + qsizetype(b));
    starts.erase(starts.begin() + qsizetype(b));
    blocks.insert(blocks.begin() + qsizetype(b), std::make_move_iterator(parts.begin()),
                  std::make_move_iterator(parts.end()));
    starts.insert(starts.begin() + qsizetype(b), partStarts.begin(), partStarts.end());
}

void RowOrder::removeAt(int row) {
    const size_t b = blockOf(row);
    std::vector<quint32> &block = blocks[b];
    block.erase(block.begin() + (row - starts[b]));
    for (size_t i = b + 1; i < starts.size(); ++i)
        --starts[i];
    --count;
    // An empty block would share its start with the next one and give `upperBound` no front entry
    // to compare.
    if (block.empty()) {
        blocks.erase(blocks.begin() + qsizetype(b));
        starts.erase(starts.begin() + qsizetype(b));
    }
}

void RowOrder::clear() {
    blocks.clear();
    starts.clear();
    count = 0;
}

void RowOrder::assign(const std::vector<quint32> &ids) {
    clear();
    for (size_t at = 0; at < ids.size(); at += blockSize) {
        starts.push_back(int(at));
        blocks.emplace_back(ids.begin() + qsizetype(at),
                            ids.begin() + qsizetype(std::min(ids.size(), at + blockSize)));
    }
    count = int(ids.size());
}

std::vector<quint32> RowOrder::toVector() const {
    std::vector<quint32> out;
    out.reserve(size_t(count));
    for (const std::vector<quint32> &block : blocks)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

bool RowOrder::holds(const std::vector<quint32> &ids) const {
    // Equal sizes keep `next` within `ids` below, as the blocks' sizes add up to `count`.
    if (ids.size() != size_t(count))
        return false;
    auto next = ids.begin();
    for (const std::vector<quint32> &block : blocks) {
        if (!std::equal(block.begin(), block.end(), next))
            return false;
        next += qsizetype(block.size());
    }
    return true;
}

// The parameter `count` hides the member here and bounds the writes to `out`.
std::vector<quint32> RowOrder::pick(const std::vector<quint64> &chosen, size_t count) const {
    std::vector<quint32> out(count);
    size_t n = 0;
    // The block holding the rows looked at, which only rise.
    size_t b = 0;
    int start = 0, end = blocks.empty() ? 0 : int(blocks[0].size());
    for (size_t w = 0; w < chosen.size(); ++w)
        for (quint64 bits = chosen[w]; bits && n < count; bits &= bits - 1) {
            // Bit 2 of word 2 is row 130.
            const int row = int(w * 64 + size_t(std::countr_zero(bits)));
            while (row >= end && b + 1 < blocks.size()) {
                start = starts[++b];
                end = start + int(blocks[b].size());
            }
            if (row >= end)
                break;
            out[n++] = blocks[b][size_t(row - start)];
        }
    // Bits past the last row yield no entry, so the unfilled end is cut off.
    out.resize(n);
    return out;
}
