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

void ConsoleLines::notePiece(qsizetype start, qsizetype end, qsizetype *found) {
    if (end > start)
        pieces[size_t((*found)++ % capacity)] = {start, end - start};
}

template <class Fill>
ConsoleLines::Change ConsoleLines::appendPieces(qsizetype found, Fill fill) {
    // The outcome equals appending the pieces one at a time under the drop rule.
    Change change{count, found, 0, 0};
    const qsizetype total = count + found;
    change.count = qMin(total, capacity);
    change.dropped = total - change.count;
    const qsizetype kept = qMin(found, capacity);
    for (qsizetype i = found - kept; i < found; ++i) {
        const auto [start, length] = pieces[size_t(i % capacity)];
        bool dropped = false;
        fill(nextSlot(&dropped), start, length);
    }
    return change;
}

ConsoleLines::Change ConsoleLines::appendText(QStringView text) {
    // A flood hands over thousands of lines per chunk while only the last `capacity` of them can
    // survive, so the pieces are found as positions first and only the survivors are copied.
    qsizetype found = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        notePiece(start, end, &found);
        start = end + 1;
    }
    return appendPieces(found, [text](QString &slot, qsizetype start, qsizetype length) {
        // Written in place: a slot's own storage is reused when no copy shares it.
        slot.resize(length);
        if (length > 0)
            std::memcpy(slot.data(), text.data() + start, size_t(length) * sizeof(QChar));
    });
}

ConsoleLines::Change ConsoleLines::appendUtf8(QByteArrayView text) {
    // A line feed is never part of a longer UTF-8 sequence, so the bytes split where the text
    // would.
    qsizetype found = 0;
    for (qsizetype start = 0; start <= text.size();) {
        // An empty view may have no data at all, which memchr must not be given.
        const void *feed = start < text.size()
                               ? std::memchr(text.data() + start, '\n', size_t(text.size() - start))
                               : nullptr;
        const qsizetype end = feed ? static_cast<const char *>(feed) - text.data() : text.size();
        notePiece(start, end, &found);
        start = end + 1;
    }
    return appendPieces(found, [this, text](QString &slot, qsizetype start, qsizetype length) {
        // No longer than its bytes once decoded; written in place as above.
        slot.resize(length);
        QChar *end = utf8.appendToBuffer(slot.data(), text.sliced(start, length));
        slot.truncate(end - slot.constData());
    });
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
