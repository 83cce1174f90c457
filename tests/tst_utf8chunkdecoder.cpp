// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "platform/terminal/Utf8ChunkDecoder.h"

using Chunks = QList<QByteArray>;

// Feeds each row's byte chunks in order to one Utf8ChunkDecoder, which keeps an unfinished
// character from one call to the next, then adds what finish() returns and compares the joined
// text. The rows split characters between chunks, break them off or put invalid bytes among them.
class Utf8ChunkDecoderTest : public QObject {
    Q_OBJECT
  private slots:
    void decode_data();
    void decode();
};

void Utf8ChunkDecoderTest::decode_data() {
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << Chunks{"tick 1\r\n", "tick 2"} << QStringLiteral("tick 1\r\ntick 2");
    // C3 A9 encodes U+00E9. The first call may give only "C" and must hold back C3 until A9
    // arrives.
    QTest::newRow("two-byte character split")
        << Chunks{"C\xC3", "\xA9n"} << QString::fromUtf8("C\u00e9n");
    QTest::newRow("four-byte character in four chunks")
        << Chunks{"\xF0", "\x9D", "\x84", "\x9E!"} << QString::fromUtf8("\U0001D11E!");
    // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape.
    QTest::newRow("invalid byte") << Chunks{"a\xFF" "b"} << QString::fromUtf8("a\uFFFDb");
    // E2 82 begins a three-byte character, but "A" cannot continue it: the two bytes become a
    // replacement character and "AB" survives.
    QTest::newRow("unfinished character, then ASCII: nothing lost")
        << Chunks{"x\xE2\x82", "AB"} << QString::fromUtf8("x\uFFFDAB");
    QTest::newRow("unfinished character at the end")
        << Chunks{"a\xE2\x82"} << QString::fromUtf8("a\uFFFD");
    QTest::newRow("stray continuation bytes")
        << Chunks{"\x80\x80", "z"} << QString::fromUtf8("\uFFFD\uFFFDz");
    // Where a read falls does not decide whether the mark is kept.
    QTest::newRow("byte-order mark starting a read") << Chunks{"abc",
                                                               "\xEF\xBB\xBF"
                                                               "d"}
                                                     << QStringLiteral("abc\uFEFFd");
    QTest::newRow("byte-order mark starting the output")
        << Chunks{"\xEF\xBB\xBF" "a"} << QStringLiteral("\uFEFFa");
}

void Utf8ChunkDecoderTest::decode() {
    QFETCH(Chunks, chunks);
    QFETCH(QString, text);
    Utf8ChunkDecoder decoder;
    QString out;
    for (const QByteArray &chunk : chunks)
        out += decoder.decode(chunk);
    // Without this call, bytes still held after the last chunk would vanish unnoticed.
    out += decoder.finish();
    // Qt may give one replacement character or several for one bad sequence; compare runs.
    auto squeeze = [](QString s) {
        // Repeats because one pass over three marks still leaves two.
        while (s.contains(QStringLiteral("\uFFFD\uFFFD")))
            s.replace(QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("\uFFFD"));
        return s;
    };
    QCOMPARE(squeeze(out), squeeze(text));
}

QTEST_APPLESS_MAIN(Utf8ChunkDecoderTest)
#include "tst_utf8chunkdecoder.moc"
