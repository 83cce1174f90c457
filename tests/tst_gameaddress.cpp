// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/documents/GameAddress.h"

// Checks which host is taken from an address and what the game is then asked. Each row gives an
// address and the expected host, or an empty optional where the address must be ignored, and
// host() tests both functions against that one expectation. The declaration lets Qt Test keep an
// optional text in a data column.
Q_DECLARE_METATYPE(std::optional<QString>)

class GameAddressTest : public QObject {
    Q_OBJECT
  private slots:
    void host_data();
    void host();
};

void GameAddressTest::host_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<std::optional<QString>>("expected");
    // Named and typed because a cell must have exactly its column's type, which a bare
    // std::nullopt has not.
    const std::optional<QString> ignored;
    auto is = [](const char *h) { return std::optional<QString>(QString::fromUtf8(h)); };

    QTest::newRow("plain host") << "vantamere://play.example.org" << is("play.example.org");
    QTest::newRow("port left out")
        << "vantamere://play.example.org:28785" << is("play.example.org");
    QTest::newRow("case kept") << "vantamere://Play-1.Example.ORG/" << is("Play-1.Example.ORG");
    QTest::newRow("user, path and query left out")
        << "vantamere://me:pw@10.0.0.7:1/path?q=1#f" << is("10.0.0.7");
    // The scheme has to be well formed but need not be the game's own.
    QTest::newRow("other scheme still gives its host") << "http://host" << is("host");
    QTest::newRow("two full stops in a row") << "vantamere://a..b" << is("a..b");
    QTest::newRow("hyphen before a full stop") << "vantamere://x-.example" << is("x-.example");
    QTest::newRow("leading and trailing full stop") << "vantamere://.a." << is(".a.");
    // The port is dropped unread, so 99999, abc or nothing at all leaves the host valid.
    QTest::newRow("port above 65535") << "vantamere://host:99999" << is("host");
    QTest::newRow("port that is no number") << "vantamere://host:abc/x" << is("host");
    QTest::newRow("empty port") << "vantamere://host:" << is("host");
    QTest::newRow("space after the host") << "vantamere://host/a b" << is("host");
    // The last at sign ends the user part; stopping at the first would leave b@host.
    QTest::newRow("at sign in the user part") << "vantamere://a@b@host" << is("host");
    // The host ends at the slash, so an at sign further on does not make "evil" the host.
    QTest::newRow("at sign after the host") << "vantamere://host/@evil" << is("host");
    QTest::newRow("quote in host") << "vantamere://a\"b" << ignored;
    QTest::newRow("encoded quote in host") << "vantamere://a%22b" << ignored;
    QTest::newRow("semicolon in host") << "vantamere://a;quit" << ignored;
    QTest::newRow("space in host") << "vantamere://a b" << ignored;
    QTest::newRow("non-ASCII host") << QString::fromUtf8("vantamere://bücher.example") << ignored;
    QTest::newRow("ACE form is plain ASCII")
        << "vantamere://xn--bcher-kva.example" << is("xn--bcher-kva.example");
    QTest::newRow("underscore") << "vantamere://a_b" << ignored;
    QTest::newRow("IPv6 literal") << "vantamere://[::1]:5" << ignored;
    // Percent codes are not decoded: a%41 would otherwise become the valid host aA.
    QTest::newRow("percent sign in host") << "vantamere://a%41" << ignored;
    QTest::newRow("backslash in host") << "vantamere://a\\b" << ignored;
    QTest::newRow("line feed in host") << "vantamere://a\nb" << ignored;
    // Nothing follows the at sign, and the user part is not taken as host instead.
    QTest::newRow("colon in user part only") << "vantamere://u:p@" << ignored;
    QTest::newRow("scheme that is no scheme") << "1x://host" << ignored;
    QTest::newRow("no scheme") << "://host" << ignored;
    QTest::newRow("empty host") << "vantamere://" << ignored;
    QTest::newRow("empty host with port") << "vantamere://:28785" << ignored;
    QTest::newRow("no authority") << "vantamere:host" << ignored;
    QTest::newRow("not an address") << "just words" << ignored;
    QTest::newRow("empty text") << "" << ignored;
}

void GameAddressTest::host() {
    QFETCH(QString, address);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(GameAddress::host(address), expected);
    // What the game is asked: to connect to that host, and nothing when there is none.
    QCOMPARE(GameAddress::playRequest(address),
             expected ? std::optional(QStringLiteral("-xconnect ") + *expected) : std::nullopt);
}

// Only text is handled, so no application object is needed.
QTEST_APPLESS_MAIN(GameAddressTest)
#include "tst_gameaddress.moc"
