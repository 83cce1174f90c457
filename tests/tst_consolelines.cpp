// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/console/ConsoleLines.h"

// The console's line list: how server text becomes lines, and the cap on how many are kept.
class ConsoleLinesTest : public QObject {
    Q_OBJECT
  private slots:
    void splitsTextIntoLines_data();
    void splitsTextIntoLines();
    void capDropsOldestLines_data();
    void capDropsOldestLines();
    void clearThenAppendKeepsOneLine();
};

void ConsoleLinesTest::splitsTextIntoLines_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("separator is one blank line") << QStringList{"\n \n"} << QStringList{" "};
    QTest::newRow("empty text") << QStringList{""} << QStringList{};
    QTest::newRow("only line feeds") << QStringList{"\n\n\n"} << QStringList{};
    QTest::newRow("empty piece between words dropped")
        << QStringList{"alpha\n\nbeta"} << QStringList{"alpha", "beta"};
    QTest::newRow("chunks never joined")
        << QStringList{"first half", " second half\n"} << QStringList{"first half", " second half"};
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
    QCOMPARE(added, expected.size());
}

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
    QTest::newRow("fills then drops in one text") << 150 << 100 << 49 << "old 49"
                                                  << "new 99";
    QTest::newRow("one text longer than the cap") << 0 << 500 << 299 << "new 299"
                                                  << "new 499";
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
    for (int i = 0; i < held; ++i) {
        asText.appendLine(QStringLiteral("old %1").arg(i));
        byLine.appendLine(QStringLiteral("old %1").arg(i));
    }
    QString text;
    qsizetype droppedByLine = 0;
    for (int i = 0; i < appended; ++i) {
        const QString line = QStringLiteral("new %1").arg(i);
        text += line + u'\n';
        const ConsoleLines::Change change = byLine.appendLine(line);
        QCOMPARE(change.added, 1);
        QCOMPARE(change.count, byLine.size());
        droppedByLine += change.dropped;
    }
    const ConsoleLines::Change change = asText.appendText(text);

    QCOMPARE(droppedByLine, expectedDropped);
    QCOMPARE(change.dropped, expectedDropped);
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
    QCOMPARE(change.before, 0);
    QCOMPARE(change.dropped, 0);
    QCOMPARE(change.count, 1);
}

QTEST_APPLESS_MAIN(ConsoleLinesTest)
#include "tst_consolelines.moc"
