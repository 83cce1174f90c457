// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decodes a byte stream that arrives in chunks as UTF-8: a character split across chunks decodes
// whole, bytes that are not UTF-8 become replacement characters, and no byte is lost. (Qt 6.4's
// stateful decoder drops the byte after an unfinished character, so it is not used here.)
class Utf8ChunkDecoder {
  public:
    // The text of `chunk`, less the end of a character that the next chunk may still finish.
    QString decode(QByteArrayView chunk);
    // The stream has ended: what was held back, as replacement characters.
    QString finish();

    // The same without decoding: the bytes decode() would decode, for a reader that makes text
    // of only some of them. Valid until the next call.
    QByteArrayView take(QByteArrayView chunk);
    // What finish() would decode.
    QByteArray rest();
    // The text of such bytes. A byte-order mark is a character like any other here: where the
    // reads fall must not decide whether it is kept.
    static QString text(QByteArrayView bytes);

  private:
    QByteArray pending;
    QByteArray joined;  // what was held back and the chunk after it
};
