// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/ConsoleLines.h"

#include <QList>

ConsoleLines::Change ConsoleLines::appendLine(const QString &line) {
    Change change{array.size(), 1, 0, 0};
    if (dropsBefore(array.size())) {
        array.removeFirst();
        change.dropped = 1;
    }
    array.append(line);
    change.count = array.size();
    return change;
}

ConsoleLines::Change ConsoleLines::appendText(QStringView text) {
    // A flood hands over thousands of lines per chunk while only the last `capacity` of them can
    // survive, so the pieces are found as views first and only the survivors become strings. The
    // outcome equals appending the pieces one at a time under the drop rule.
    QList<QStringView> pieces;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            pieces.append(text.sliced(start, end - start));
        start = end + 1;
    }

    Change change{array.size(), pieces.size(), 0, 0};
    // Once the list is full every further append drops one line, so the list ends as the last
    // `capacity` lines of old + new; the list never holds more than `capacity` to begin with.
    const qsizetype total = array.size() + pieces.size();
    change.count = qMin(total, capacity);
    change.dropped = total - change.count;

    const qsizetype oldDropped = qMin(change.dropped, array.size());
    array.remove(0, oldDropped);
    const qsizetype firstKept = change.dropped - oldDropped;
    array.reserve(change.count);
    for (qsizetype i = firstKept; i < pieces.size(); ++i)
        array.append(pieces.at(i).toString());
    return change;
}
