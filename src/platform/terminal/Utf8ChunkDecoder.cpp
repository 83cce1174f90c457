// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/Utf8ChunkDecoder.h"

#include <QStringDecoder>
#include <utility>

namespace {

// How many bytes of a sequence start with `lead`; 1 for bytes that cannot start one.
int sequenceLength(uchar lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// The length of `bytes` without a trailing sequence that is started but not yet complete.
qsizetype completeLength(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar c = uchar(bytes.at(n - back));
        if ((c & 0xC0) == 0x80)
            continue;
        return sequenceLength(c) > back ? n - back : n;
    }
    return n;
}

}  // namespace

QString Utf8ChunkDecoder::text(QByteArrayView bytes) {
    // QString::fromUtf8 would drop a mark at the start of each read.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

QString Utf8ChunkDecoder::decode(QByteArrayView chunk) {
    return text(take(chunk));
}

QString Utf8ChunkDecoder::finish() {
    return text(rest());
}

QByteArrayView Utf8ChunkDecoder::take(QByteArrayView chunk) {
    if (pending.isEmpty()) {
        // Usually nothing is held back: the chunk is handed on where it lies.
        const qsizetype complete = completeLength(chunk);
        pending.append(chunk.data() + complete, chunk.size() - complete);
        return chunk.first(complete);
    }
    joined.resize(0);
    joined.append(pending).append(chunk.data(), chunk.size());
    const qsizetype complete = completeLength(joined);
    pending = joined.sliced(complete);
    return QByteArrayView(joined).first(complete);
}

QByteArray Utf8ChunkDecoder::rest() {
    return std::exchange(pending, QByteArray());
}
