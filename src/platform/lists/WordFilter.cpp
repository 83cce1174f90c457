// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/WordFilter.h"

#include <algorithm>
#include <string_view>

namespace WordFilter {

QString fold(const QString &text) {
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

bool narrows(const QStringList &older, const QStringList &newer) {
    return std::all_of(older.begin(), older.end(), [&](const QString &word) {
        return std::any_of(newer.begin(), newer.end(),
                           [&](const QString &n) { return n.contains(word); });
    });
}

}  // namespace WordFilter
