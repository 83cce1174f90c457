// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/documents/RecentServers.h"

// Exercises the recent-server list as plain functions over strings, lists and stored variants,
// without a window or an event loop. Each test slot reads its rows from the _data slot of the same
// name and runs once per row, so a new case is usually just a new row. Typed text goes through
// entry() and saved values through fromStored(), while withJoined() and without() reorder or
// shorten a list of entries that is already accepted. The std::optional<QString> registered here
// is a column type, in which an empty optional means that the text is refused.
Q_DECLARE_METATYPE(std::optional<QString>)

class RecentServersTest : public QObject {
    Q_OBJECT
  private slots:
    void entry_data();
    void entry();
    void fromStored_data();
    void fromStored();
    void joinedMovesToTheTop_data();
    void joinedMovesToTheTop();
};

void RecentServersTest::entry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("expected");
    // Typed as the column is, because a row value must have exactly the column's type; a bare
    // std::nullopt would not do.
    const std::optional<QString> none;
    auto is = [](const char *e) { return std::optional<QString>(QString::fromUtf8(e)); };
    QTest::newRow("host") << "play.example.org" << is("play.example.org");
    QTest::newRow("host and port") << "10.0.0.7:28785" << is("10.0.0.7:28785");
    QTest::newRow("blanks around") << "  a-b.example:1 " << is("a-b.example:1");
    QTest::newRow("case kept") << "Play.Example" << is("Play.Example");
    // 0 and 65536 are the nearest numbers outside the valid ports 1 to 65535.
    QTest::newRow("port zero") << "host:0" << none;
    QTest::newRow("port too big") << "host:65536" << none;
    QTest::newRow("port not digits") << "host:2a" << none;
    QTest::newRow("empty port") << "host:" << none;
    QTest::newRow("user part") << "me@host" << none;
    QTest::newRow("path") << "host/x" << none;
    QTest::newRow("semicolon") << "a;quit" << none;
    QTest::newRow("quote") << "a\"b" << none;
    QTest::newRow("space inside") << "a b" << none;
    QTest::newRow("non-ASCII") << QString::fromUtf8("b\u00fccher.example") << none;
    QTest::newRow("a whole address") << "vantamere://host" << none;
    QTest::newRow("empty") << "" << none;
    // No longer than a name DNS can resolve.
    const QString longest = QString(249, u'a') + QStringLiteral(".org");
    // 249 letters and the 4 of ".org" make 253; the next row puts one more letter in front for
    // 254.
    QTest::newRow("host of 253 characters") << longest << std::optional<QString>(longest);
    QTest::newRow("host of 254 characters") << u'a' + longest << none;
    // The port is valid, so it is the 1,048,576 letters of the host that get this refused.
    QTest::newRow("a host of 1 MB, with a port") << QString(1 << 20, u'a') + ":1" << none;
}

void RecentServersTest::entry() {
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(RecentServers::entry(typed), expected);
    // A refused text has no value to dereference. An accepted one must survive the way to a full
    // address and back unchanged, letter case and port included.
    if (expected)
        QCOMPARE(RecentServers::entryOfAddress(RecentServers::address(*expected)), expected);
}

void RecentServersTest::fromStored_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("expected");
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("s%1.example").arg(i);
    QTest::newRow("list, order kept") << QVariant(QStringList{"b.example", "a.example:5"})
                                      << QStringList{"b.example", "a.example:5"};
    QTest::newRow("one entry reads back as text")
        << QVariant(QStringLiteral("a.example")) << QStringList{"a.example"};
    QTest::newRow("entries in one text") << QVariant(QStringLiteral("a.example, b.example:9"))
                                         << QStringList{"a.example", "b.example:9"};
    QTest::newRow("bad hosts left out one by one")
        << QVariant(QStringList{"a;quit", "good.example", "x y", "", "me@evil", "ok:1"})
        << QStringList{"good.example", "ok:1"};
    // QVariant could turn 42 into "42" and a one-item list into its text, so items must be picked
    // by type and not by whether they convert.
    QTest::newRow("non-texts left out")
        << QVariant(QVariantList{42, QStringLiteral("a.example"), QVariantMap{{"k", "v"}},
                                 QVariant(), QStringList{"nested"}, QStringLiteral("b.example")})
        << QStringList{"a.example", "b.example"};
    // The first spelling wins. The port is part of the comparison, so "a.example:2" is no repeat
    // of "A.example".
    QTest::newRow("repeats left out, any case")
        << QVariant(QStringList{"A.example", "a.EXAMPLE", "a.example:2"})
        << QStringList{"A.example", "a.example:2"};
    // s11.example and s12.example are cut from the end; the first ten keep their order.
    QTest::newRow("at most ten") << QVariant(twelve) << twelve.mid(0, 10);
    QTest::newRow("a number") << QVariant(7) << QStringList{};
    QTest::newRow("a map") << QVariant(QVariantMap{{"a.example", 1}}) << QStringList{};
    QTest::newRow("nothing") << QVariant() << QStringList{};
}

void RecentServersTest::fromStored() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, expected);
    QCOMPARE(RecentServers::fromStored(stored), expected);
}

void RecentServersTest::joinedMovesToTheTop_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QStringList>("expected");
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("s%1").arg(i);
    QTest::newRow("new one first") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
    // "C" replaces "c" and takes its new spelling to the front, so the list stays at three
    // entries.
    QTest::newRow("known one moves up")
        << QStringList{"a", "b", "c"} << "C" << QStringList{"C", "a", "b"};
    // Ten entries and a new one would be eleven: s1 to s9 move down and s10 is dropped.
    QTest::newRow("oldest falls off") << ten << "new" << (QStringList{"new"} + ten.mid(0, 9));
    QTest::newRow("into an empty list") << QStringList{} << "a" << QStringList{"a"};
}

void RecentServersTest::joinedMovesToTheTop() {
    QFETCH(QStringList, list);
    QFETCH(QString, joined);
    QFETCH(QStringList, expected);
    QCOMPARE(RecentServers::withJoined(list, joined), expected);
    // The joined entry is at index 0 of the expected list, so removing it must leave exactly the
    // rest. A second spelling left further down would show here.
    QCOMPARE(RecentServers::without(expected, joined), expected.mid(1));
}

QTEST_APPLESS_MAIN(RecentServersTest)
#include "tst_recentservers.moc"
