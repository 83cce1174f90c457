// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/WordFilter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace WordFilter {

QString fold(const QString &text) {
    // Plain ASCII decomposes to itself and has no marks: only its case changes.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString out(text);
        for (QChar &c : out)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return out;
    }
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QStringList words(const QString &query) {
    // Any blank or line end separates words, not only the space.
    QString plain = fold(query);
    for (QChar &c : plain)
        if (c.isSpace())
            c = u' ';
    QStringList found = plain.split(u' ', Qt::SkipEmptyParts);
    found.removeDuplicates();
    // Comparing every pair costs the square of the words: a pasted page is left as it is.
    if (found.size() > 64)
        return found;
    // Longest first, so that a word held by a longer one is met after it.
    std::stable_sort(found.begin(), found.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList kept;
    for (const QString &word : found)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const QString &longer) { return longer.contains(word); }))
            kept.append(word);
    return kept;
}

bool matches(std::string_view text, const QByteArrayList &words) {
    // A short text: a look for each word's first byte, then a compare, beats a general search.
    return std::all_of(words.begin(), words.end(), [&](const QByteArray &word) {
        return text.find(std::string_view(word.constData(), size_t(word.size()))) !=
               std::string_view::npos;
    });
}

namespace {

constexpr int byteClass(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z')
        return byte - 'a';
    if (byte >= '0' && byte <= '9')
        return 26 + (byte - '0');
    return 36 + (byte * 7) % 28;
}

constexpr std::array<quint64, 256> classBits = [] {
    std::array<quint64, 256> bits{};
    for (int b = 0; b < 256; ++b)
        bits[size_t(b)] = quint64(1) << byteClass(static_cast<unsigned char>(b));
    return bits;
}();

}  // namespace

quint64 byteClasses(std::string_view text) {
    quint64 classes = 0;
    for (const char c : text)
        classes |= classBits[static_cast<unsigned char>(c)];
    return classes;
}

bool classesSuffice(std::string_view word) {
    return word.size() == 1 && byteClass(static_cast<unsigned char>(word[0])) < 36;
}

bool narrows(const QStringList &older, const QStringList &newer) {
    return std::all_of(older.begin(), older.end(), [&](const QString &word) {
        return std::any_of(newer.begin(), newer.end(),
                           [&](const QString &n) { return n.contains(word); });
    });
}

}  // namespace WordFilter
