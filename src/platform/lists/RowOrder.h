// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <vector>

// A sequence of record numbers in the order a table shows them, kept in blocks of a few hundred
// so that putting one in anywhere moves a block's worth of numbers, not the whole list, and
// reading a row is a search over the blocks.
class RowOrder {
  public:
    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    quint32 at(int row) const;
    void insert(int row, const quint32 *ids, int n);
    void removeAt(int row);
    void clear();
    // Replaces the contents with `ids`, in their order.
    void assign(const std::vector<quint32> &ids);
    std::vector<quint32> toVector() const;
    // Whether the sequence is `ids`, in their order.
    bool holds(const std::vector<quint32> &ids) const;
    // The entries of the rows whose bits are set in `chosen` (one bit a row, zero past the last),
    // in order; `count` is how many bits are set.
    std::vector<quint32> pick(const std::vector<quint64> &chosen, size_t count) const;
    // Calls f(id) for every entry, in order, with any change made to an entry's number kept.
    template <class F>
    void forEach(F f) {
        for (std::vector<quint32> &block : blocks)
            for (quint32 &id : block)
                f(id);
    }

    // The first row whose entry `less(id, entry)` holds, on a sequence sorted by `less`:
    // where `id` goes after every equal entry. A binary search over blocks, then in one.
    template <class Less>
    int upperBound(quint32 id, Less less) const {
        int lo = 0, hi = int(blocks.size());
        while (lo < hi) {  // the first block whose first entry is greater
            const int mid = (lo + hi) / 2;
            if (less(id, blocks[size_t(mid)].front()))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == 0)
            return 0;
        const std::vector<quint32> &block = blocks[size_t(lo - 1)];
        int a = 0, b = int(block.size());
        while (a < b) {
            const int mid = (a + b) / 2;
            if (less(id, block[size_t(mid)]))
                b = mid;
            else
                a = mid + 1;
        }
        return starts[size_t(lo - 1)] + a;
    }

  private:
    static constexpr size_t blockSize = 512;
    // The block holding `row` (row == size() gives the last block).
    size_t blockOf(int row) const;
    void split(size_t block);

    std::vector<std::vector<quint32>> blocks;
    std::vector<int> starts;  // the first row of each block
    int count = 0;
};
