// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Splits one line of a game configuration file into its command, its second word (the key or
// value, optionally in double quotes) and the rest of the line. It works on the file's bytes:
// a blank is any byte of code 32 or less, every other byte (UTF-8 sequences and stray bytes
// alike) belongs to a word, so the split is the same whichever ASCII-preserving decoding the
// caller applies afterwards. The parts are views into the caller's line.
namespace ConfigLineScanner {

struct Line {
    QByteArrayView first;
    QByteArrayView second;
    QByteArrayView rest;
};

// One pass over the line; any bytes are accepted, NUL and invalid UTF-8 included.
Line scan(QByteArrayView line);

constexpr bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace ConfigLineScanner
