// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/SearchIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace {

// The bytes QChar::isSpace counts as blanks among the first 128: a typed word holds none.
constexpr bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr quint32 none = quint32(-1);
// A word's list of records kept as a bit a record (its number in `dense`, with this bit set)
// rather than in `lists`.
constexpr quint32 denseList = quint32(1) << 31;
// A word in this many records or more, and in one record of every eight so far, has its records
// kept as bits: then no larger than its list, and marked a word of 64 records at a time.
constexpr quint32 denseFrom = 1024;

// Texts indexed between two looks at whether a filter waits.
constexpr qsizetype textsAtOnce = 64;

// The casts keep bytes above 127 from turning negative, so the result is always 0 to 65535, a
// place in `pairs`. "ab" gives 0x6162.
quint32 pairOf(const char *at) {
    return quint32(static_cast<unsigned char>(at[0])) << 8 | static_cast<unsigned char>(at[1]);
}

// Per pair of bytes, the number of its list of words plus one, or 0 while no word holds it. The
// table is zeroed by calloc, which maps a block this large fresh from the system: only the pages
// of pairs that occur are ever touched, a few for a small list rather than all 256 KiB.
class PairLists {
  public:
    static constexpr size_t count = 65536;
    PairLists() : table(static_cast<quint32 *>(std::calloc(count, sizeof(quint32)))) {
        if (!table)
            throw std::bad_alloc();
    }
    quint32 &operator[](quint32 pair) { return table.get()[pair]; }
    quint32 operator[](quint32 pair) const { return table.get()[pair]; }

  private:
    struct Free {
        void operator()(quint32 *p) const { std::free(p); }
    };
    std::unique_ptr<quint32[], Free> table;
};

void setBit(std::vector<quint64> &bits, quint32 id) {
    // Id 70 sets bit 6 of the second element; `bits` must already be long enough.
    bits[id / 64] |= quint64(1) << (id % 64);
}

void setGrowing(std::vector<quint64> &bits, quint32 id) {
    if (id / 64 >= bits.size())
        bits.resize(id / 64 + 1, 0);
    setBit(bits, id);
}

// Rising numbers, each kept as its distance from the one before in as few bytes as it takes:
// a list of most records costs a byte a record.
class Rising {
  public:
    // Numbers must not fall, as the gap is unsigned. Seven bits go in each byte, lowest first, the
    // high bit saying that more follow: a gap of 300 is kept as 0xAC, 0x02.
    void add(quint32 n) {
        quint32 gap = n - last;
        last = n;
        ++count;
        while (gap >= 0x80) {
            bytes.push_back(quint8(gap | 0x80));
            gap >>= 7;
        }
        bytes.push_back(quint8(gap));
    }
    template <class F>
    void forEach(F f) const {
        quint32 n = 0;
        for (size_t i = 0; i < bytes.size();) {
            quint32 gap = 0;
            for (int shift = 0;; shift += 7) {
                const quint8 b = bytes[i++];
                // 0xAC gives 44 and 0x02 gives 2 << 7, together 300 again.
                gap |= quint32(b & 0x7f) << shift;
                if (!(b & 0x80))
                    break;
            }
            n += gap;
            f(n);
        }
    }
    quint32 size() const { return count; }
    // An empty list answers 0 too, so where 0 is a possible number `size()` has to be looked at
    // first.
    quint32 back() const { return last; }
    size_t bytesHeld() const { return sizeof(Rising) + bytes.capacity(); }

  private:
    std::vector<quint8> bytes;
    quint32 last = 0;
    quint32 count = 0;
};

}  // namespace

struct SearchIndex::Data {
    struct Word {
        quint32 start;  // in `bytes`
        quint32 length;
        quint32 first;   // the first record holding it
        quint32 others;  // its later records' list in `lists` or `dense`, or none
    };
    std::vector<char> bytes;
    std::vector<Word> words;
    std::vector<quint32> buckets;             // word number + 1 by hash; 0 is free
    std::vector<Rising> lists;                // records of words, and words of pairs
    std::vector<std::vector<quint64>> dense;  // records of words in many, a bit a record
    // The lists of the words holding each pair of bytes.
    PairLists pairs;
    quint32 indexed = 0;

    std::string_view wordAt(const Word &w) const { return {bytes.data() + w.start, w.length}; }
    static size_t hashOf(std::string_view word) { return std::hash<std::string_view>()(word); }

    // `size` must be a power of two for the mask to work. Only the word numbers are filed anew;
    // the words stay where they are.
    void rehash(size_t size) {
        buckets.assign(size, 0);
        const size_t mask = size - 1;
        for (quint32 n = 0; n < words.size(); ++n) {
            size_t b = hashOf(wordAt(words[n])) & mask;
            while (buckets[b])
                b = (b + 1) & mask;
            buckets[b] = n + 1;
        }
    }

    void addWord(quint32 id, std::string_view word) {
        if ((words.size() + 1) * 2 > buckets.size())
            rehash(std::max<size_t>(1024, buckets.size() * 2));
        const size_t mask = buckets.size() - 1;
        size_t b = hashOf(word) & mask;
        for (; buckets[b]; b = (b + 1) & mask) {
            Word &w = words[buckets[b] - 1];
            if (wordAt(w) != word)
                continue;
            // Once a record, however often it holds the word.
            if (w.others == none) {
                if (w.first != id) {
                    w.others = quint32(lists.size());
                    lists.emplace_back();
                    lists.back().add(id);
                }
            } else if (w.others & denseList) {
                setGrowing(dense[w.others & ~denseList], id);
            } else if (lists[w.others].back() != id) {
                Rising &list = lists[w.others];
                list.add(id);
                if (list.size() >= denseFrom && quint64(list.size()) * 8 >= quint64(id) + 1) {
                    std::vector<quint64> bits;
                    setGrowing(bits, id);
                    setBit(bits, w.first);
                    list.forEach([&](quint32 n) { setBit(bits, n); });
                    list = Rising();
                    w.others = quint32(dense.size()) | denseList;
                    dense.push_back(std::move(bits));
                }
            }
            return;
        }
        const quint32 number = quint32(words.size());
        words.push_back({quint32(bytes.size()), quint32(word.size()), id, none});
        bytes.insert(bytes.end(), word.begin(), word.end());
        buckets[b] = number + 1;
        for (size_t i = 0; i + 1 < word.size(); ++i) {
            quint32 &slot = pairs[pairOf(word.data() + i)];
            if (slot == 0) {
                lists.emplace_back();
                slot = quint32(lists.size());
            }
            Rising &list = lists[slot - 1];
            // A pair the word holds twice is listed once.
            if (list.size() == 0 || list.back() != number)
                list.add(number);
        }
    }

    void addText(std::string_view text) {
        const quint32 id = indexed;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isBlank(text[i]))
                ++i;
            size_t end = i;
            while (end < text.size() && !isBlank(text[end]))
                ++end;
            if (end > i)
                addWord(id, text.substr(i, end - i));
            i = end;
        }
        // Counted even when the text holds no word, to keep record numbers in step with the texts
        // handed over.
        ++indexed;
    }

    // Sets the bits of the records holding `word`.
    void mark(std::string_view word, std::vector<quint64> &bits) const {
        // The words holding its rarest pair are the fewest to look at.
        const Rising *fewest = nullptr;
        for (size_t i = 0; i + 1 < word.size(); ++i) {
            const quint32 slot = pairs[pairOf(word.data() + i)];
            if (slot == 0)
                return;
            if (!fewest || lists[slot - 1].size() < fewest->size())
                fewest = &lists[slot - 1];
        }
        // Every word holding a pair holds a word of those two bytes.
        const bool held = word.size() == 2;
        fewest->forEach([&](quint32 number) {
            const Word &w = words[number];
            if (!held && (w.length < word.size() || wordAt(w).find(word) == std::string_view::npos))
                return;
            setBit(bits, w.first);
            if (w.others == none)
                return;
            if (w.others & denseList) {
                const std::vector<quint64> &records = dense[w.others & ~denseList];
                for (size_t b = 0; b < records.size() && b < bits.size(); ++b)
                    bits[b] |= records[b];
                return;
            }
            lists[w.others].forEach([&](quint32 id) { setBit(bits, id); });
        });
    }

    size_t bytesHeld() const {
        size_t held = sizeof(Data) + bytes.capacity() + words.capacity() * sizeof(Word) +
                      (buckets.capacity() + PairLists::count) * sizeof(quint32) +
                      (lists.capacity() - lists.size()) * sizeof(Rising) +
                      dense.capacity() * sizeof(std::vector<quint64>);
        for (const Rising &list : lists)
            held += list.bytesHeld();
        for (const std::vector<quint64> &records : dense)
            held += records.capacity() * sizeof(quint64);
        return held;
    }
};

SearchIndex::SearchIndex() = default;

SearchIndex::~SearchIndex() {
    // Does nothing when no text ever started the thread. Otherwise it ends the wait in `work`.
    indexing.request_stop();
    changed.notify_all();
}

bool SearchIndex::answers(std::string_view word) {
    // A single byte has no pair to look up, and texts are cut at blanks, so no indexed word could
    // hold one.
    return word.size() >= 2 && std::none_of(word.begin(), word.end(), isBlank);
}

bool SearchIndex::add(quint32 first, const QByteArrayList &texts) {
    std::lock_guard guard(queueLock);
    // Records are numbered by arrival alone, so after 100 texts the next batch must begin at 100.
    // A gap would shift every later number, so from then on batches are refused until `clear`.
    if (broken || first != given) {
        broken = true;
        return false;
    }
    if (texts.isEmpty())
        return true;
    given += quint32(texts.size());
    queue.push_back({generation, texts});
    if (!indexing.joinable())
        indexing = std::jthread([this](std::stop_token stop) { work(stop); });
    changed.notify_all();
    return true;
}

void SearchIndex::clear() {
    std::lock_guard guard(queueLock);
    // A batch the thread has already taken from the queue carries the old number, and its
    // remaining texts are dropped.
    ++generation;
    given = 0;
    broken = false;
    queue.clear();
    {
        // This is the one place that holds both locks; `work` takes them one at a time, so the two
        // cannot block each other.
        std::lock_guard held(dataLock);
        if (data)
            discarded.push_back(std::move(data));
    }
    changed.notify_all();
}

void SearchIndex::work(std::stop_token stop) {
    for (;;) {
        Batch batch;
        {
            std::unique_lock guard(queueLock);
            // False comes only when a stop is asked for and nothing is left to do.
            if (!changed.wait(guard, stop, [this] { return !queue.empty() || !discarded.empty(); }))
                return;
            if (!discarded.empty()) {
                // A list let go of is freed here, where it was made, and not by the window.
                std::vector<std::unique_ptr<Data>> old = std::move(discarded);
                discarded.clear();
                // Freeing may take long, so the lock is let go first and `add` and `clear` need
                // not wait for it.
                guard.unlock();
                old.clear();
                continue;
            }
            batch = std::move(queue.front());
            queue.pop_front();
            // Set under the same lock as the removal, so `waitUntilIndexed` never sees an empty
            // queue while this batch is still unindexed.
            busy = true;
        }
        // The inner loop moves `i` on, up to 64 texts at a time, and the data lock is released
        // between these runs.
        for (qsizetype i = 0; i < batch.texts.size();) {
            {
                std::lock_guard held(dataLock);
                if (batch.generation != generation)
                    break;
                if (!data)
                    data = std::make_unique<Data>();
                for (const qsizetype end = std::min(i + textsAtOnce, batch.texts.size()); i < end;
                     ++i) {
                    const QByteArray &text = batch.texts.at(i);
                    data->addText(std::string_view(text.constData(), size_t(text.size())));
                }
            }
            // A filter waiting for the index goes first.
            while (asking.load())
                std::this_thread::yield();
        }
        batch.texts = {};
        {
            std::lock_guard guard(queueLock);
            busy = false;
        }
        changed.notify_all();
    }
}

// Bit n tells whether record n holds every word. The result is how many records are covered; later
// ones have no answer here. Each word must be one that `answers` accepts.
quint32 SearchIndex::match(const std::vector<std::string_view> &words,
                           std::vector<quint64> &bits) const {
    // Counts callers still waiting for the lock; once it is held, the lock itself keeps the
    // indexing out.
    ++asking;
    std::lock_guard guard(dataLock);
    --asking;
    const quint32 covered = data ? data->indexed : 0;
    const size_t size = (covered + 63) / 64;
    // Without words every record matches. Otherwise the first word sets its bits straight here and
    // each further word narrows them.
    bits.assign(size, words.empty() ? ~quint64(0) : 0);
    if (covered == 0)
        return 0;
    std::vector<quint64> more;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i == 0) {
            data->mark(words[i], bits);
            continue;
        }
        more.assign(size, 0);
        data->mark(words[i], more);
        for (size_t b = 0; b < size; ++b)
            bits[b] &= more[b];
    }
    // Clears the bits past the last record: with 70 covered, the second element keeps its low 6. A
    // multiple of 64 is left alone, as the mask would then be 0 and wipe a full element.
    if (covered % 64)
        bits.back() &= (quint64(1) << (covered % 64)) - 1;
    return covered;
}

size_t SearchIndex::bytesHeld() const {
    std::lock_guard guard(dataLock);
    return data ? data->bytesHeld() : 0;
}

void SearchIndex::waitUntilIndexed() const {
    std::unique_lock guard(queueLock);
    changed.wait(guard, [this] { return queue.empty() && !busy; });
}
