// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/console/ConsoleSearch.h"
#include "core/console/LineSelection.h"

using Matches = QList<ConsoleSearch::Match>;
// Registers the list type so that a data table can have a column of expected matches.
Q_DECLARE_METATYPE(Matches)

// Finding text in the console's lines, and the selected lines as old lines drop.
class ConsoleSearchTest : public QObject {
    Q_OBJECT
  private slots:
    void find_data();
    void find();
    void firstFrom();
    void selectionFollowsItsText_data();
    void selectionFollowsItsText();
};

void ConsoleSearchTest::find_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Matches>("matches");
    // A match is line, start, length: "JOINED" starts at 7 and is 6 long.
    QTest::newRow("ignores case") << QStringList{"Player JOINED", "left"} << "joined"
                                  << Matches{{0, 7, 6}};
    // The search resumes after the end of a match, so the "aa" at 1 is skipped.
    QTest::newRow("several in a line, none overlapping")
        << QStringList{"aaaa"} << "aa" << Matches{{0, 0, 2}, {0, 2, 2}};
    QTest::newRow("reading order") << QStringList{"x", "ax", "xx"} << "x"
                                   << Matches{{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1}};
    QTest::newRow("carriage return kept") << QStringList{"tick\r"} << "k\r" << Matches{{0, 3, 2}};
    // An empty query finds nothing, not a zero-length match at each position.
    QTest::newRow("empty query") << QStringList{"abc"} << "" << Matches{};
    QTest::newRow("none") << QStringList{"abc"} << "z" << Matches{};
}

void ConsoleSearchTest::find() {
    QFETCH(QStringList, lines);
    QFETCH(QString, query);
    QFETCH(Matches, matches);
    QCOMPARE(ConsoleSearch::find(lines, query), matches);
}

void ConsoleSearchTest::firstFrom() {
    // The list is in reading order, by line and then by column, as find returns it. The result is
    // an index into this list, not a line number.
    const Matches m{{1, 0, 1}, {1, 5, 1}, {4, 2, 1}};
    QCOMPARE(ConsoleSearch::firstFrom(m, 0, 0), 0);
    QCOMPARE(ConsoleSearch::firstFrom(m, 1, 1), 1);
    // A match exactly at the starting position counts, so (1, 5) gives index 1.
    QCOMPARE(ConsoleSearch::firstFrom(m, 1, 5), 1);
    QCOMPARE(ConsoleSearch::firstFrom(m, 2, 0), 2);
    QCOMPARE(ConsoleSearch::firstFrom(m, 9, 0), 0);  // past the last: round to the first
    // With no matches there is nothing to go round to, hence -1.
    QCOMPARE(ConsoleSearch::firstFrom({}, 0, 0), -1);
}

void ConsoleSearchTest::selectionFollowsItsText_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("moves up") << 5 << 8 << 2 << 3 << 6;
    QTest::newRow("backwards selection") << 8 << 5 << 2 << 3 << 6;
    QTest::newRow("loses its first lines") << 1 << 4 << 3 << 0 << 1;
    // The last selected line, 2, is among the three dropped, so nothing stays selected. The -1
    // marks that case for the test.
    QTest::newRow("gone entirely") << 1 << 2 << 3 << -1 << -1;
    QTest::newRow("nothing dropped") << 1 << 2 << 0 << 1 << 2;
}

void ConsoleSearchTest::selectionFollowsItsText() {
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    QFETCH(int, dropped);
    QFETCH(int, first);
    QFETCH(int, last);
    LineSelection s;
    s.select(anchor);
    // The anchor stays where select put it, so a cursor above it gives a backwards selection;
    // first and last still come out in ascending order.
    s.extendTo(cursor);
    s.linesDropped(dropped);
    QCOMPARE(s.isEmpty(), first < 0);
    // An empty selection has no bounds to compare, so they are read just when lines remain.
    if (first >= 0) {
        QCOMPARE(s.first(), first);
        QCOMPARE(s.last(), last);
    }
}

QTEST_GUILESS_MAIN(ConsoleSearchTest)
#include "tst_consolesearch.moc"
