// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include "platform/lists/AsciiCollation.h"

namespace {

// Holds the order given by AsciiCollation keys against the order a QCollator gives for the same
// texts. Each test produces pairs of texts, and one helper builds both keys, compares them and
// checks the result against the collator. The collator is shared by the tests and must get its
// settings before the first comparison, or the two sides would follow different rules. A separate
// table covers texts for which no key may be made.
int sign(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// The keys order texts as the lists' collator does, which they stand in for.
class AsciiCollationTest : public QObject {
    Q_OBJECT

    QCollator collator{QLocale(QLocale::English)};

    void compareAsTheCollator(const QString &a, const QString &b) {
        const std::optional<AsciiCollation::Key> x = AsciiCollation::Key::of(a);
        const std::optional<AsciiCollation::Key> y = AsciiCollation::Key::of(b);
        QVERIFY2(x && y, qPrintable(a + u'|' + b));
        // The size of a comparison result carries no meaning, so results are cut down to -1, 0 or
        // 1 before they are matched: -5 and -1 agree.
        QVERIFY2(sign(x->compare(*y)) == sign(collator.compare(a, b)),
                 qPrintable(u'"' + a + QStringLiteral("\" against \"") + b + u'"'));
    }

  private slots:
    void initTestCase() {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Without numeric mode the collator would put "map10" before "map2".
        collator.setNumericMode(true);
    }

    void everyPairOfCharacters() {
        // 0x20 to 0x7e are the 95 printable ASCII characters, which makes 9025 pairs, both
        // directions and equal pairs included.
        for (char16_t a = 0x20; a < 0x7f; ++a)
            for (char16_t b = 0x20; b < 0x7f; ++b)
                compareAsTheCollator(QString(QChar(a)), QString(QChar(b)));
    }

    // Names as maps and keys have them: words, numbers with and without leading zeros, blanks
    // and punctuation, in either case.
    void randomNames() {
        const QString alphabet = QStringLiteral("aAbBzZ0019 _-.,()$~#'");
        // The fixed seed repeats the same names on each run, so a failing pair can be reproduced.
        QRandomGenerator random(24);
        const auto name = [&] {
            QString text;
            // bounded(9) gives 0 to 8, so empty names are compared too.
            for (int n = int(random.bounded(9)); n > 0; --n)
                text += alphabet[int(random.bounded(alphabet.size()))];
            return text;
        };
        for (int i = 0; i < 20000; ++i)
            compareAsTheCollator(name(), name());
    }

    void numbersByValue() {
        // The place in this list is not checked; the collator decides. The last number is too
        // large for a signed 64-bit integer.
        const QStringList sorted{"map",
                                 "map0",
                                 "map00",
                                 "map1",
                                 "map01",
                                 "map2",
                                 "map10",
                                 "map010",
                                 "map10a",
                                 "map10b",
                                 "map11",
                                 "map99",
                                 "map100",
                                 "map 1",
                                 "map-1",
                                 "mapa",
                                 "map12345678901234567890"};
        for (const QString &a : sorted)
            for (const QString &b : sorted)
                compareAsTheCollator(a, b);
    }

    void textsLeftToTheCollator_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("accent") << QStringLiteral("caf\u00e9");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("control") << QStringLiteral("a\x01");
        QTest::newRow("delete") << QStringLiteral("a\x7f");
        QTest::newRow("long number") << QStringLiteral("n") + QString(65, u'7');
    }

    void textsLeftToTheCollator() {
        QFETCH(QString, text);
        QVERIFY(!AsciiCollation::Key::of(text));
        // Together with the 65-digit row this pins the limit: 64 digits still get a key.
        QVERIFY(AsciiCollation::Key::of(QString(64, u'7')));
    }
};

QTEST_GUILESS_MAIN(AsciiCollationTest)
#include "tst_asciicollation.moc"
