#include <QTest>

#include "core/documents/GameAddress.h"

Q_DECLARE_METATYPE(std::optional<QString>)

class TestGameAddress : public QObject {
    Q_OBJECT
  private slots:
    void host_data();
    void host();
};

void TestGameAddress::host_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> ignored;
    auto is = [](const char *h) { return std::optional<QString>(QString::fromUtf8(h)); };

    QTest::newRow("plain host") << "vantamere://play.example.org" << is("play.example.org");
    QTest::newRow("port left out")
        << "vantamere://play.example.org:28785" << is("play.example.org");
    QTest::newRow("case kept") << "vantamere://Play-1.Example.ORG/" << is("Play-1.Example.ORG");
    QTest::newRow("user, path and query left out")
        << "vantamere://me:pw@10.0.0.7:1/path?q=1#f" << is("10.0.0.7");
    QTest::newRow("other scheme still gives its host") << "http://host" << is("host");
    QTest::newRow("quote in host") << "vantamere://a\"b" << ignored;
    QTest::newRow("encoded quote in host") << "vantamere://a%22b" << ignored;
    QTest::newRow("semicolon in host") << "vantamere://a;quit" << ignored;
    QTest::newRow("space in host") << "vantamere://a b" << ignored;
    QTest::newRow("non-ASCII host") << QString::fromUtf8("vantamere://bücher.example") << ignored;
    QTest::newRow("ACE form is plain ASCII")
        << "vantamere://xn--bcher-kva.example" << is("xn--bcher-kva.example");
    QTest::newRow("underscore") << "vantamere://a_b" << ignored;
    QTest::newRow("IPv6 literal") << "vantamere://[::1]:5" << ignored;
    QTest::newRow("empty host") << "vantamere://" << ignored;
    QTest::newRow("empty host with port") << "vantamere://:28785" << ignored;
    QTest::newRow("no authority") << "vantamere:host" << ignored;
    QTest::newRow("not an address") << "just words" << ignored;
    QTest::newRow("empty text") << "" << ignored;
}

void TestGameAddress::host() {
    QFETCH(QString, address);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(GameAddress::host(address), expected);
}

QTEST_APPLESS_MAIN(TestGameAddress)
#include "tst_gameaddress.moc"
