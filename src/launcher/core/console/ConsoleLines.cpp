// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/ConsoleLines.h"

#include <cstring>

QString &ConsoleLines::nextSlot(bool *dropped) {
    *dropped = dropsBefore(count);
    if (*dropped) {
        QString &slot = ring[size_t(head)];
        head = (head + 1) % capacity;
        return slot;
    }
    return ring[size_t((head + count++) % capacity)];
}

ConsoleLines::Change ConsoleLines::appendLine(const QString &line) {
    Change change{count, 1, 0, 0};
    bool dropped = false;
    nextSlot(&dropped) = line;
    change.dropped = dropped ? 1 : 0;
    change.count = count;
    return change;
}

ConsoleLines::Change ConsoleLines::appendText(QStringView text) {
    // A flood hands over thousands of lines per chunk while only the last `capacity` of them can
    // survive, so the pieces are found as positions first and only the survivors are copied. The
    // outcome equals appending the pieces one at a time under the drop rule.
    qsizetype found = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            pieces[size_t(found++ % capacity)] = {start, end - start};
        start = end + 1;
    }

    Change change{count, found, 0, 0};
    const qsizetype total = count + found;
    change.count = qMin(total, capacity);
    change.dropped = total - change.count;
    const qsizetype kept = qMin(found, capacity);
    for (qsizetype i = found - kept; i < found; ++i) {
        const auto [start, length] = pieces[size_t(i % capacity)];
        bool dropped = false;
        QString &slot = nextSlot(&dropped);
        // Written in place: a slot's own storage is reused when no copy shares it.
        slot.resize(length);
        std::memcpy(slot.data(), text.data() + start, size_t(length) * sizeof(QChar));
    }
    return change;
}

void ConsoleLines::clear() {
    for (QString &line : ring)
        line.clear();
    head = 0;
    count = 0;
}

QStringList ConsoleLines::lines() const {
    QStringList list;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        list.append(at(i));
    return list;
}
