// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/settings/ConfigLineScanner.h"

// Feeds single lines to ConfigLineScanner::scan() and checks the three parts it gives: the first
// word, the second word and the rest of the line. The scanner treats every command alike, so it
// neither knows which names are valid nor skips comments. Bytes up to the space count as blanks,
// and quotes have a meaning only where the second word begins. The scan() rows compare the bytes,
// while the longLines() rows compare sizes on very long input.
class ConfigLineScannerTest : public QObject {
    Q_OBJECT
  private slots:
    void scan_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("rest");
        using B = QByteArray;

        QTest::newRow("empty line") << B("") << B("") << B("") << B("");
        // Blanks are more than space and tab: the control byte 0x01 counts as one too.
        QTest::newRow("blanks only") << B(" \t \r\x01") << B("") << B("") << B("");
        QTest::newRow("command alone") << B("name") << B("name") << B("") << B("");
        QTest::newRow("command and trailing blanks")
            << B("gamma  \t") << B("gamma") << B("") << B("");
        QTest::newRow("leading blanks") << B("  \tteam azure") << B("team") << B("azure") << B("");
        QTest::newRow("quoted word keeps blanks, loses quotes")
            << B("name \"Nimbus  Wren\"") << B("name") << B("Nimbus  Wren") << B("");
        // Unlike the quoted row above, the second half of the name falls into the rest, where a
        // caller that wants one value does not look.
        QTest::newRow("unquoted word ends at first blank")
            << B("name Nimbus Wren") << B("name") << B("Nimbus") << B("Wren");
        QTest::newRow("quote inside unquoted word is a word character")
            << B("name ab\"cd ef") << B("name") << B("ab\"cd") << B("ef");
        QTest::newRow("unclosed quote runs to end of line")
            << B("bind \"A [ jump ]") << B("bind") << B("A [ jump ]") << B("");
        // An empty second word is not the same as a missing one: the scan goes on after the
        // closing quote and finds "tail".
        QTest::newRow("adjacent quotes give empty word")
            << B("name \"\" tail") << B("name") << B("") << B("tail");
        QTest::newRow("lone quote at end of line") << B("name \"") << B("name") << B("") << B("");
        QTest::newRow("binding, unquoted key")
            << B("bind A [ jump ]") << B("bind") << B("A") << B("[ jump ]");
        QTest::newRow("binding, quoted key")
            << B("bind \"A\" [ jump ]") << B("bind") << B("A") << B("[ jump ]");
        // The closing quote ends the word by itself, so no blank is needed before the rest.
        QTest::newRow("binding, action right after closing quote")
            << B("bind \"A\"[ jump ]") << B("bind") << B("A") << B("[ jump ]");
        QTest::newRow("tab separates words")
            << B("bind\tA\t[ jump ]") << B("bind") << B("A") << B("[ jump ]");
        // The blanks before the rest are skipped, but from its first character on it is taken as
        // it stands, quotes included.
        QTest::newRow("rest keeps inner and trailing blanks")
            << B("bind A   [  say  \"hi\" ]  ") << B("bind") << B("A") << B("[  say  \"hi\" ]  ");
        QTest::newRow("carriage return stays with the action")
            << B("bind A [ jump ]\r") << B("bind") << B("A") << B("[ jump ]\r");
        // The carriage return is a blank, so it ends the word and is then skipped on the way to an
        // empty rest. In the row above it comes after the rest has begun and is kept.
        QTest::newRow("carriage return never joins the second word")
            << B("name Nimbus\r") << B("name") << B("Nimbus") << B("");
        QTest::newRow("carriage return after closing quote")
            << B("name \"Nimbus\"\r") << B("name") << B("Nimbus") << B("");
        // The first word keeps its quotes, so a quoted command does not equal the plain one.
        QTest::newRow("line starting with a quote")
            << B("\"name\" x") << B("\"name\"") << B("x") << B("");
        QTest::newRow("other capitalisation is scanned as written")
            << B("Bind A x") << B("Bind") << B("A") << B("x");
        QTest::newRow("comment-like text is a word")
            << B("// bind A x") << B("//") << B("bind") << B("A x");
        // The length is given because the literal would otherwise end at its first NUL: 4 + 1 + 1
        // + 1 + 8 bytes make 15.
        QTest::newRow("NUL is a blank")
            << B("bind\0A\0[ jump ]", 15) << B("bind") << B("A") << B("[ jump ]");
        QTest::newRow("NUL inside the rest stays")
            << B("bind A x\0y", 10) << B("bind") << B("A") << B("x\0y", 3);
        // Bytes from 0x80 up are negative where char is signed. Compared that way they would fall
        // below the space and be taken for blanks.
        QTest::newRow("DEL and high bytes are word characters")
            << B("name a\x7f\xff\xfe\xc3\xa9 x") << B("name") << B("a\x7f\xff\xfe\xc3\xa9")
            << B("x");
        // The literal is cut into pieces because "a" and "b" are hexadecimal digits and would be
        // read as part of the escape before them.
        QTest::newRow("unit separator is a blank") << B("name\x1f"
                                                        "a\x1f"
                                                        "b")
                                                   << B("name") << B("a") << B("b");
        // The two sides of the border: 0x20 is the last blank and 0x21 the first word character.
        QTest::newRow("space is a blank, '!' is not")
            << B("name ! !") << B("name") << B("!") << B("!");
    }
    void scan() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, rest);
        // The parts are copied to byte arrays for the comparison while line is still alive.
        const auto scanned = ConfigLineScanner::scan(line);
        QCOMPARE(scanned.first.toByteArray(), first);
        QCOMPARE(scanned.second.toByteArray(), second);
        QCOMPARE(scanned.rest.toByteArray(), rest);
    }

    // A megabyte in one word, in one open quote, or as one long rest of line.
    void longLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qsizetype>("firstSize");
        QTest::addColumn<qsizetype>("secondSize");
        QTest::addColumn<qsizetype>("restSize");
        const qsizetype mb = 1 << 20;
        QTest::newRow("one long word") << QByteArray(mb, 'x') << mb << qsizetype(0) << qsizetype(0);
        // The opening quote belongs to no part, so the second word has exactly the size of the run
        // of x.
        QTest::newRow("long open quote")
            << QByteArray("bind \"") + QByteArray(mb, 'x') << qsizetype(4) << mb << qsizetype(0);
        // A quote in the rest opens nothing, so a megabyte of them is counted byte for byte.
        QTest::newRow("long rest")
            << QByteArray("bind A ") + QByteArray(mb, '"') << qsizetype(4) << qsizetype(1) << mb;
        // The blanks lead the line, so they are skipped and the single x becomes the first word.
        QTest::newRow("long run of blanks")
            << QByteArray(mb, '\t') + "x" << qsizetype(1) << qsizetype(0) << qsizetype(0);
    }
    void longLines() {
        QFETCH(QByteArray, line);
        QFETCH(qsizetype, firstSize);
        QFETCH(qsizetype, secondSize);
        QFETCH(qsizetype, restSize);
        // The lengths alone would show a part that was cut short or that took in a neighbouring
        // blank or quote.
        const auto scanned = ConfigLineScanner::scan(line);
        QCOMPARE(scanned.first.size(), firstSize);
        QCOMPARE(scanned.second.size(), secondSize);
        QCOMPARE(scanned.rest.size(), restSize);
    }
};

QTEST_GUILESS_MAIN(ConfigLineScannerTest)
#include "tst_configlinescanner.moc"
