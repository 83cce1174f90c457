// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>
#include <array>
#include <utility>

// The server console's line list: the newest output lines, oldest first, capped so that memory
// stays bounded however much a server prints. Owned by the console view, main thread only. The
// lines sit in a ring of fixed size, so an append moves no other line and, once the ring is full,
// reuses the storage of the line it drops.
class ConsoleLines {
  public:
    // Before an append the oldest line goes when more than this many are held, so at most
    // dropThreshold + 1 lines remain after any append.
    static constexpr qsizetype dropThreshold = 200;
    static constexpr qsizetype capacity = dropThreshold + 1;

    // What one append or one text did to the list, for the view's resize/scroll/redraw.
    struct Change {
        qsizetype before = 0;   // lines held before
        qsizetype added = 0;    // lines appended, in order
        qsizetype dropped = 0;  // oldest lines removed on the way
        qsizetype count = 0;    // lines held after
    };

    // Whether the append made while `held` lines are held removes the oldest one first.
    static bool dropsBefore(qsizetype held) { return held > dropThreshold; }

    // Appends one line, stored exactly as given.
    Change appendLine(const QString &line);
    // Splits at every line feed and appends each non-empty piece as a line of its own. A piece is
    // never joined with the previous or next text; carriage returns stay in their piece.
    Change appendText(QStringView text);
    // The same for UTF-8 `text` whose characters are whole: the lines appendText makes of its
    // text (a byte-order mark kept as a character), though only the lines that stay are decoded.
    Change appendUtf8(QByteArrayView text);
    // Removes every line.
    void clear();

    // Line `i`, 0 being the oldest held.
    const QString &at(qsizetype i) const { return ring[size_t((head + i) % capacity)]; }
    QStringList lines() const;
    qsizetype size() const { return count; }
    bool isEmpty() const { return count == 0; }

  private:
    // The slot the next line goes into, the oldest line's once the ring is full.
    QString &nextSlot(bool *dropped);
    // Records a piece of a text (empty ones are no lines), by where it starts and ends.
    void notePiece(qsizetype start, qsizetype end, qsizetype *found);
    // Appends the last `capacity` of `found` pieces noted, `fill` writing each into its slot.
    template <class Fill>
    Change appendPieces(qsizetype found, Fill fill);

    std::array<QString, capacity> ring;
    qsizetype head = 0;  // the oldest line's slot
    qsizetype count = 0;
    // Where the last `capacity` pieces of a text start and how long they are, itself a ring.
    std::array<std::pair<qsizetype, qsizetype>, capacity> pieces;
    // Kept from call to call; Stateless, so that each line decodes on its own.
    QStringDecoder utf8{QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom};
};
