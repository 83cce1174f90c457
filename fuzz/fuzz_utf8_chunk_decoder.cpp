// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "core/console/ConsoleLines.h"
#include "platform/terminal/Utf8ChunkDecoder.h"

// The first byte chooses where the stream is cut; the text must not depend on the cuts, and the
// console must show of each piece's bytes what it shows of its decoded text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned step = data[0] % 7 + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Utf8ChunkDecoder whole;
    // In two statements: the operands of + may be evaluated in either order.
    QString once = whole.decode(stream);
    once += whole.finish();

    Utf8ChunkDecoder pieces;
    Utf8ChunkDecoder bytes;
    ConsoleLines asText;
    ConsoleLines asUtf8;
    QString chunked;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        const QByteArrayView piece =
            stream.sliced(at, std::min<qsizetype>(step, stream.size() - at));
        const QString text = pieces.decode(piece);
        chunked += text;
        const ConsoleLines::Change a = asText.appendText(text);
        const ConsoleLines::Change b = asUtf8.appendUtf8(bytes.take(piece));
        if (a.added != b.added || a.dropped != b.dropped || a.count != b.count)
            std::abort();
    }
    const QString tail = pieces.finish();
    chunked += tail;
    asText.appendText(tail);
    asUtf8.appendUtf8(bytes.rest());
    if (chunked != once || asText.lines() != asUtf8.lines())
        std::abort();
    return 0;
}
