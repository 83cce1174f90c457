// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The server console's line list: the newest output lines, oldest first, capped so that memory
// stays bounded however much a server prints. Owned by the console view, main thread only.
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
    // Removes every line.
    void clear() { array.clear(); }

    const QStringList &lines() const { return array; }
    qsizetype size() const { return array.size(); }
    bool isEmpty() const { return array.isEmpty(); }

  private:
    QStringList array;
};
