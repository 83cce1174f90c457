// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/LineSelection.h"

// Tracks a selection by two line indexes, with a negative `cursor` meaning none.
void LineSelection::extendTo(qsizetype line) {
    if (isEmpty())
        anchor = line;
    cursor = line;
}

void LineSelection::selectAll(qsizetype count) {
    if (count <= 0) {
        clear();
        return;
    }
    anchor = 0;
    cursor = count - 1;
}

void LineSelection::linesDropped(qsizetype dropped) {
    if (isEmpty() || dropped <= 0)
        return;
    if (last() < dropped) {
        clear();
        return;
    }
    // Dropping 3 lines from a selection of 2 to 5 leaves 0 to 2, the lost end being clamped.
    anchor = qMax(anchor - dropped, qsizetype(0));
    cursor = qMax(cursor - dropped, qsizetype(0));
}
