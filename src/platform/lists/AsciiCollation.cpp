// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/AsciiCollation.h"

#include <QByteArray>
#include <array>
#include <cstring>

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
    QByteArray key;
    key.reserve(text.size() + 2);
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
            key.append(numberMark);
            key.append(char(end - first + 1));
            for (qsizetype d = first; d < end; ++d)
                key.append(char(text[d].unicode()));
            i = end;
            continue;
        }
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
        key.append(weights[c]);
        ++i;
    }
    return Key(std::string_view(key.constData(), size_t(key.size())));
}

Key::Key(std::string_view bytes) : stored(new char[sizeof(quint32) + bytes.size()]) {
    const quint32 size = quint32(bytes.size());
    std::memcpy(stored.get(), &size, sizeof size);
    std::memcpy(stored.get() + sizeof size, bytes.data(), bytes.size());
}

Key::Key(const Key &other) : Key(other.bytes()) {}

Key &Key::operator=(const Key &other) {
    if (this != &other)
        *this = Key(other.bytes());
    return *this;
}

std::string_view Key::bytes() const {
    quint32 size = 0;
    std::memcpy(&size, stored.get(), sizeof size);
    return {stored.get() + sizeof size, size};
}

int Key::compare(const Key &other) const {
    const int c = bytes().compare(other.bytes());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace AsciiCollation
