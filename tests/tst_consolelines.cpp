// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/console/ConsoleLines.h"
#include "platform/terminal/Utf8ChunkDecoder.h"

// The console's line list: how server text becomes lines, and the cap on how many are kept.
class ConsoleLinesTest : public QObject {
    Q_OBJECT
  private slots:
    void splitsTextIntoLines_data();
    void splitsTextIntoLines();
    void capDropsOldestLines_data();
    void capDropsOldestLines();
    void clearThenAppendKeepsOneLine();
    void utf8MakesTheLinesItsTextWould_data();
    void utf8MakesTheLinesItsTextWould();
};

void ConsoleLinesTest::splitsTextIntoLines_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("expected");

    // Text is cut at line feeds and empty pieces are discarded, so the space is the one piece left
    // here. A trailing line feed likewise adds no blank line.
    QTest::newRow("separator is one blank line") << QStringList{"\n \n"} << QStringList{" "};
    QTest::newRow("empty text") << QStringList{""} << QStringList{};
    QTest::newRow("only line feeds") << QStringList{"\n\n\n"} << QStringList{};
    QTest::newRow("empty piece between words dropped")
        << QStringList{"alpha\n\nbeta"} << QStringList{"alpha", "beta"};
    // A chunk's end also ends its line, even with no line feed there. Text that arrives in two
    // chunks therefore stays two lines.
    QTest::newRow("chunks never joined")
        << QStringList{"first half", " second half\n"} << QStringList{"first half", " second half"};
    // The line feed is the sole separator; a carriage return stays as part of the line's text.
    // That is also why a lone one counts as a line and not as an empty piece.
    QTest::newRow("carriage return kept")
        << QStringList{"one\r\ntwo\r\n"} << QStringList{"one\r", "two\r"};
    QTest::newRow("lone carriage return is a line") << QStringList{"\r"} << QStringList{"\r"};
    QTest::newRow("blanks never trimmed")
        << QStringList{"   \n\t x \n"} << QStringList{"   ", "\t x "};
    QTest::newRow("non-ASCII kept")
        << QStringList{"caf\u00e9 \u2603\n"} << QStringList{QString::fromUtf8("caf\u00e9 \u2603")};
}

void ConsoleLinesTest::splitsTextIntoLines() {
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, expected);
    ConsoleLines list;
    qsizetype added = 0;
    for (const QString &chunk : chunks)
        added += list.appendText(chunk).added;
    QCOMPARE(list.lines(), expected);
    // Holds because these rows stay far below the cap: what was added is still all there.
    QCOMPARE(added, expected.size());
}

namespace {

// Each list starts with the same `held` old lines.
void holdOldLines(int held, std::initializer_list<ConsoleLines *> lists) {
    // Lines go in one at a time, so with held at 201 the list is exactly full and still begins
    // with "old 0".
    for (ConsoleLines *lines : lists)
        for (int i = 0; i < held; ++i)
            lines->appendLine(QStringLiteral("old %1").arg(i));
}

}  // namespace

void ConsoleLinesTest::capDropsOldestLines_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("appended");
    QTest::addColumn<int>("expectedDropped");
    QTest::addColumn<QString>("expectedFirst");
    QTest::addColumn<QString>("expectedLast");

    QTest::newRow("200 held, one more fits") << 200 << 1 << 0 << "old 0"
                                             << "new 0";
    QTest::newRow("201 held, oldest goes") << 201 << 1 << 1 << "old 1"
                                           << "new 0";
    // 150 + 100 = 250 lines, 49 above the cap of 201, so "old 0" to "old 48" go.
    QTest::newRow("fills then drops in one text") << 150 << 100 << 49 << "old 49"
                                                  << "new 99";
    // Dropped counts lines of the new text too, even though they do not outlast the call: 500 -
    // 201 = 299.
    QTest::newRow("one text longer than the cap") << 0 << 500 << 299 << "new 299"
                                                  << "new 499";
    // 201 + 300 - 201 = 300 drops: all 201 old lines and then the first 99 new ones, which leaves
    // "new 99" on top.
    QTest::newRow("full list, text longer than the cap") << 201 << 300 << 300 << "new 99"
                                                         << "new 299";
}

// Appending a whole text in one call must leave exactly what appending its lines one at a time
// under the drop rule leaves.
void ConsoleLinesTest::capDropsOldestLines() {
    QFETCH(int, held);
    QFETCH(int, appended);
    QFETCH(int, expectedDropped);
    QFETCH(QString, expectedFirst);
    QFETCH(QString, expectedLast);

    ConsoleLines asText;
    ConsoleLines byLine;
    holdOldLines(held, {&asText, &byLine});
    QString text;
    qsizetype droppedByLine = 0;
    for (int i = 0; i < appended; ++i) {
        const QString line = QStringLiteral("new %1").arg(i);
        // Both lists get the same lines; the line feed closing the last one makes no extra line.
        text += line + u'\n';
        const ConsoleLines::Change change = byLine.appendLine(line);
        // An append to a full list still reports one line added; the line it pushes out shows up
        // in dropped alone.
        QCOMPARE(change.added, 1);
        QCOMPARE(change.count, byLine.size());
        droppedByLine += change.dropped;
    }
    const ConsoleLines::Change change = asText.appendText(text);

    QCOMPARE(droppedByLine, expectedDropped);
    QCOMPARE(change.dropped, expectedDropped);
    // The counts tie together: before + added - dropped = count. For 150 held and 100 appended
    // that is 150 + 100 - 49 = 201.
    QCOMPARE(change.before, held);
    QCOMPARE(change.added, appended);
    QCOMPARE(change.count, qMin(held + appended, 201));
    QCOMPARE(asText.lines(), byLine.lines());
    QCOMPARE(asText.lines().constFirst(), expectedFirst);
    QCOMPARE(asText.lines().constLast(), expectedLast);
}

void ConsoleLinesTest::clearThenAppendKeepsOneLine() {
    ConsoleLines list;
    list.appendText(QStringLiteral("a\nb\nc\n"));
    list.clear();
    QVERIFY(list.isEmpty());
    const ConsoleLines::Change change = list.appendLine(QStringLiteral("after"));
    QCOMPARE(list.lines(), QStringList{"after"});
    // Counting restarts after clear: the three earlier lines appear neither in before nor in
    // dropped.
    QCOMPARE(change.before, 0);
    QCOMPARE(change.dropped, 0);
    QCOMPARE(change.count, 1);
}

void ConsoleLinesTest::utf8MakesTheLinesItsTextWould_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain lines") << 0 << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("non-ASCII") << 0 << QByteArray("caf\xC3\xA9 \xE2\x98\x83\n\xF0\x9F\x98\x80");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the "f" of "first" is one.
    QTest::newRow("mark at the start is kept") << 0
                                               << QByteArray(
                                                      "\xEF\xBB\xBF"
                                                      "first\nsecond");
    // If one path removed the mark, this piece would be empty and be discarded, and the two lists
    // would differ by a whole line.
    QTest::newRow("mark alone at the start") << 3 << QByteArray("\xEF\xBB\xBF\nnext");
    QTest::newRow("mark after a line feed is kept") << 0
                                                    << QByteArray(
                                                           "a\n\xEF\xBB\xBF\n\xEF\xBB\xBF"
                                                           "b");
    // The line feed comes where a continuation byte is due. It must still end the line, with the
    // broken sequence replaced on its own side of the cut; the last sequence is cut short by the
    // end of the input.
    QTest::newRow("cut-short sequence before a line feed")
        << 0 << QByteArray("a\xE2\x82\n\xF0\x9F\nb\xC3");
    QTest::newRow("stray and overlong bytes")
        << 0 << QByteArray("\x80\xFF\xC0\xAF\n\xED\xA0\x80\n\xF4\x90\x80\x80");
    // The explicit length is needed because QByteArray would otherwise stop at the first NUL and
    // hold just "a".
    QTest::newRow("NUL and lone carriage return") << 0 << QByteArray("a\0b\r\n\r", 7);
    QTest::newRow("empty pieces") << 5 << QByteArray("\n\n\nx\n\n");
    QByteArray flood;
    for (int i = 0; i < 500; ++i)
        flood += "line " + QByteArray::number(i) + (i % 7 ? "\r\n" : " \xC3\xA9\n");
    QTest::newRow("more lines than are kept, onto a full list") << 201 << flood;
}

// A run hands the console its output as bytes; what it shows must be what decoding them first
// would have shown, down to each replacement character, and what it says changed.
void ConsoleLinesTest::utf8MakesTheLinesItsTextWould() {
    QFETCH(int, held);
    QFETCH(QByteArray, bytes);
    ConsoleLines asText;
    ConsoleLines asUtf8;
    holdOldLines(held, {&asText, &asUtf8});
    // The reference list gets the decoded text first, and this change record describes the first
    // append alone.
    const ConsoleLines::Change text = asText.appendText(Utf8ChunkDecoder::text(bytes));
    // Twice: the second time the slots' storage is reused.
    for (int round = 0; round < 2; ++round) {
        // The reference has already had its first append, so it catches up here just for the
        // second round.
        if (round == 1)
            asText.appendText(Utf8ChunkDecoder::text(bytes));
        const ConsoleLines::Change utf8 = asUtf8.appendUtf8(bytes);
        QCOMPARE(asUtf8.lines(), asText.lines());
        // The second append starts from a different count, so its record cannot be compared with
        // the one saved from the first; the lines are compared in both rounds.
        if (round == 0) {
            QCOMPARE(utf8.before, text.before);
            QCOMPARE(utf8.added, text.added);
            QCOMPARE(utf8.dropped, text.dropped);
            QCOMPARE(utf8.count, text.count);
        }
    }
}

QTEST_APPLESS_MAIN(ConsoleLinesTest)
#include "tst_consolelines.moc"
