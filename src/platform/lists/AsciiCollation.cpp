// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/AsciiCollation.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

namespace {

// The collator's order of the printable characters that are neither digits nor letters, first
// to last; numbers come after them, then the letters.
constexpr std::string_view punctuation = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
constexpr char numberMark = char(punctuation.size() + 1);
constexpr char firstLetter = char(numberMark + 1);
constexpr qsizetype longestNumber = 64;

// Each character's weight in a key; 0 for the digits, which are read as numbers.
constexpr std::array<char, 128> weights = [] {
    std::array<char, 128> w{};
    for (size_t i = 0; i < punctuation.size(); ++i)
        w[size_t(punctuation[i])] = char(i + 1);
    for (int c = 0; c < 26; ++c) {
        w[size_t('a' + c)] = char(firstLetter + c);
        w[size_t('A' + c)] = char(firstLetter + c);
    }
    return w;
}();

}  // namespace

namespace AsciiCollation {

std::optional<Key> Key::of(QStringView text) {
    // Made in a buffer of the thread's own, so that only the key itself is allocated.
    thread_local std::string key;
    key.clear();
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // A number: its mark, the count of its digits without leading zeros, the digits.
            qsizetype end = i;
            while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            if (end - i > longestNumber)
                return std::nullopt;
            qsizetype first = i;
            while (first < end && text[first] == u'0')
                ++first;
            key.push_back(numberMark);
            key.push_back(char(end - first + 1));
            for (qsizetype d = first; d < end; ++d)
                key.push_back(char(text[d].unicode()));
            i = end;
            continue;
        }
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
        key.push_back(weights[c]);
        ++i;
    }
    return Key(key, text);
}

namespace {

using Count = std::atomic<quint32>;
constexpr size_t header = sizeof(Count) + 2 * sizeof(quint32);
static_assert(sizeof(Count) == sizeof(quint32));

Count &sharers(char *stored) {
    return *reinterpret_cast<Count *>(stored);
}

quint32 sizeAt(const char *stored, int which) {
    quint32 size = 0;
    std::memcpy(&size, stored + sizeof(Count) + size_t(which) * sizeof size, sizeof size);
    return size;
}

}  // namespace

Key::Key(std::string_view bytes, QStringView text)
    : stored(new char[header + bytes.size() + size_t(text.size())]) {
    new (stored) Count(1);
    const quint32 sizes[2] = {quint32(bytes.size()), quint32(text.size())};
    std::memcpy(stored + sizeof(Count), sizes, sizeof sizes);
    std::memcpy(stored + header, bytes.data(), bytes.size());
    char *to = stored + header + bytes.size();
    for (const QChar c : text)
        *to++ = char(c.unicode());  // printable ASCII, or there would be no key
}

Key::Key(const Key &other) noexcept : stored(other.stored) {
    if (stored)
        sharers(stored).fetch_add(1, std::memory_order_relaxed);
}

Key &Key::operator=(const Key &other) noexcept {
    Key copy(other);
    std::swap(stored, copy.stored);
    return *this;
}

Key &Key::operator=(Key &&other) noexcept {
    Key taken(std::move(other));
    std::swap(stored, taken.stored);
    return *this;
}

Key::~Key() {
    if (stored && sharers(stored).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        sharers(stored).~Count();
        delete[] stored;
    }
}

std::string_view Key::bytes() const {
    return {stored + header, sizeAt(stored, 0)};
}

std::string_view Key::text() const {
    return {stored + header + sizeAt(stored, 0), sizeAt(stored, 1)};
}

int Key::compare(const Key &other) const {
    const int c = bytes().compare(other.bytes());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace AsciiCollation
