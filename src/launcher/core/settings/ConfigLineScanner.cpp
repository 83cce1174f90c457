// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ConfigLineScanner.h"

namespace {

// Like skipWord, returns at most line.size(), so the result can be sliced with even at the end of
// the line.
qsizetype skipBlanks(QByteArrayView line, qsizetype at) {
    while (at < line.size() && ConfigLineScanner::isBlank(line[at]))
        ++at;
    return at;
}

qsizetype skipWord(QByteArrayView line, qsizetype at) {
    while (at < line.size() && !ConfigLineScanner::isBlank(line[at]))
        ++at;
    return at;
}

}  // namespace

// `bind "x" say hi` splits into `bind`, `x` and `say hi`; missing parts come out empty.
ConfigLineScanner::Line ConfigLineScanner::scan(QByteArrayView line) {
    Line out;
    qsizetype at = skipBlanks(line, 0);
    qsizetype end = skipWord(line, at);
    out.first = line.sliced(at, end - at);

    at = skipBlanks(line, end);
    if (at < line.size() && line[at] == '"') {
        // No escapes: the word ends at the next quote, or with the line when none closes it.
        const qsizetype open = at + 1;
        qsizetype close = line.sliced(open).indexOf('"');
        close = close < 0 ? line.size() : open + close;
        out.second = line.sliced(open, close - open);
        // Steps over the closing quote; an unclosed one has nothing to step over, and going
        // further would pass the end.
        at = close < line.size() ? close + 1 : close;
    } else {
        end = skipWord(line, at);
        out.second = line.sliced(at, end - at);
        at = end;
    }

    // Only leading blanks go; trailing ones, such as a carriage return, stay in `rest`.
    at = skipBlanks(line, at);
    out.rest = line.sliced(at);
    return out;
}
