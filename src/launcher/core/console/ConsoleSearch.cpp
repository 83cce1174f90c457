// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/ConsoleSearch.h"

#include <algorithm>

// Lists matches by line and then by column, the ascending order that the binary search in
// firstFrom() depends on.
QList<ConsoleSearch::Match> ConsoleSearch::find(const QStringList &lines, const QString &query) {
    QList<Match> matches;
    // An empty query matches without moving `at` forward, so the inner loop would never end.
    if (query.isEmpty())
        return matches;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Resuming after the whole match prevents overlaps: "aa" in "aaaa" gives starts 0 and 2.
        for (qsizetype at = line.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
             at = line.indexOf(query, at + query.size(), Qt::CaseInsensitive))
            matches.append({i, at, query.size()});
    }
    return matches;
}

qsizetype ConsoleSearch::firstFrom(const QList<Match> &matches, qsizetype line, qsizetype start) {
    if (matches.isEmpty())
        return -1;
    const auto it = std::lower_bound(
        matches.begin(), matches.end(), Match{line, start, 0}, [](const Match &a, const Match &b) {
            return a.line != b.line ? a.line < b.line : a.start < b.start;
        });
    return it == matches.end() ? 0 : qsizetype(it - matches.begin());
}
