// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The console's selected lines: a run from an anchor line to the cursor line, either way round.
// Lines are dropped at the start of the list as output arrives, so the selection moves up with
// its text and shrinks when its lines go.
class LineSelection {
  public:
    bool isEmpty() const { return cursor < 0; }
    qsizetype first() const { return qMin(anchor, cursor); }
    qsizetype last() const { return qMax(anchor, cursor); }
    qsizetype cursorLine() const { return cursor; }
    bool contains(qsizetype line) const { return !isEmpty() && line >= first() && line <= last(); }

    void clear() { anchor = cursor = -1; }
    // Just `line`.
    void select(qsizetype line) { anchor = cursor = line; }
    // From the anchor to `line` (just `line` when nothing was selected).
    void extendTo(qsizetype line);
    // Every line of a list of `count`.
    void selectAll(qsizetype count);
    // The oldest `dropped` lines went; every index moves down by as many.
    void linesDropped(qsizetype dropped);

  private:
    qsizetype anchor = -1;
    qsizetype cursor = -1;
};
