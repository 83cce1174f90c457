// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/Utf8ChunkDecoder.h"

// The first byte chooses where the stream is cut; the text must not depend on the cuts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned step = data[0] % 7 + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Utf8ChunkDecoder whole;
    const QString once = whole.decode(stream) + whole.finish();

    Utf8ChunkDecoder pieces;
    QString chunked;
    for (qsizetype at = 0; at < stream.size(); at += step)
        chunked += pieces.decode(stream.sliced(at, std::min<qsizetype>(step, stream.size() - at)));
    chunked += pieces.finish();
    if (chunked != once)
        std::abort();
    return 0;
}
