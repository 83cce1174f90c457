#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/PropertyList.h"
#include "platform/bundle/StringsFile.h"
#include "platform/storage/UserFolder.h"
#include "support/TestSupport.h"

namespace {

const QByteArray xmlPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>\n"
    "  <key>CFBundleVersion</key><string>2.5</string>\n"
    "  <key>CFBundleExecutable</key><string>game</string>\n"
    "  <key>Count</key><integer>3</integer>\n"
    "  <key>CFBundleDocumentTypes</key><array>\n"
    "    <dict><key>CFBundleTypeRole</key><string>Viewer</string>\n"
    "          <key>CFBundleTypeExtensions</key><array><string>vdm</string></array></dict>\n"
    "  </array>\n"
    "</dict></plist>";

}  // namespace

class BundleTest : public QObject {
    Q_OBJECT
  private slots:
    void propertyListReadsXmlAndBinary() {
        const QVariantMap xml = PropertyList::parse(xmlPlist).toMap();
        QCOMPARE(xml.value("CFBundleVersion").toString(), QString("2.5"));
        QCOMPARE(xml.value("Count").toLongLong(), 3);
        const QVariantList types = xml.value("CFBundleDocumentTypes").toList();
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.first().toMap().value("CFBundleTypeExtensions").toList().first().toString(),
                 QString("vdm"));

        // The binary form of {"CFBundleVersion": "7"}.
        const QByteArray binary = QByteArray::fromHex(
            "62706c6973743030d101025f100f434642756e646c6556657273696f6e5137080b1d"
            "000000000000010100000000000000030000000000000000000000000000001f");
        QCOMPARE(PropertyList::parse(binary).toMap().value("CFBundleVersion").toString(),
                 QString("7"));
    }

    void brokenPropertyListsGiveNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated xml") << xmlPlist.left(xmlPlist.size() / 2);
        QTest::newRow("not a plist") << QByteArray("hello world");
        QTest::newRow("truncated binary") << QByteArray("bplist00\xd1\x01", 10);
        QTest::newRow("deep nesting")
            << (QByteArray("<plist>") + QByteArray("<array>").repeated(5000) +
                QByteArray("</array>").repeated(5000) + "</plist>");
    }
    void brokenPropertyListsGiveNothing() {
        QFETCH(QByteArray, bytes);
        const QVariant v = PropertyList::parse(bytes);  // must not crash
        QVERIFY(v.toMap().value("CFBundleVersion").toString().isEmpty());
    }

    void stringsFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QByteArray good =
            "/* comment */\n\"Start\" = \"Start\";\n// line comment\n"
            "\"Quote\" = \"say \\\"hi\\\"\\n\";\n\"Snow\" = \"\\U2603\";\n"
            "bare = \"word\";\n";
        QTest::newRow("plain") << good << "Start"
                               << "Start";
        QTest::newRow("escapes") << good << "Quote"
                                 << "say \"hi\"\n";
        QTest::newRow("unicode escape") << good << "Snow" << QString(QChar(0x2603));
        QTest::newRow("bare key") << good << "bare"
                                  << "word";
        QTest::newRow("utf-8 text") << QByteArray("\"Main\" = \"Haupt\xc3\xbc\";") << "Main"
                                    << QString::fromUtf8("Haupt\xc3\xbc");
        QStringEncoder le(QStringConverter::Utf16LE);
        QStringEncoder be(QStringConverter::Utf16BE);
        const QString text = QString::fromUtf8("\"Stop\" = \"Arr\xc3\xaat\";");
        QTest::newRow("utf-16 le with bom") << (QByteArray("\xff\xfe") + QByteArray(le(text)))
                                            << "Stop" << QString::fromUtf8("Arr\xc3\xaat");
        QTest::newRow("utf-16 be with bom") << (QByteArray("\xfe\xff") + QByteArray(be(text)))
                                            << "Stop" << QString::fromUtf8("Arr\xc3\xaat");
        QTest::newRow("good entries before a syntax error are kept")
            << QByteArray("\"A\" = \"1\";\n\"B\" = oops oops\n\"C\" = \"3\";") << "A"
            << "1";
        QTest::newRow("unterminated string") << QByteArray("\"A\" = \"1") << "A"
                                             << "<none>";
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\"", 4) << "A"
                                     << "<none>";
    }
    void stringsFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(StringsFile::parse(bytes).value(key, "<none>"), value);
    }

    void localizedStringsFallBackToTheKey() {
        QTemporaryDir dir;
        Bundle bundle(dir.filePath("L.app"));
        QVERIFY(writeFile(dir.filePath("L.app/Contents/Resources/en.lproj/Localizable.strings"),
                          "\"Start\" = \"Go\";"));
        QCOMPARE(bundle.localizedString("Start"), QString("Go"));
        QCOMPARE(bundle.localizedString("Missing"), QString("Missing"));
        QCOMPARE(bundle.localizedString("Missing", "fallback"), QString("fallback"));
        Bundle empty(dir.filePath("Nothing.app"));
        QCOMPARE(empty.localizedString("Start"), QString("Start"));
        QVERIFY(empty.infoDictionary().isEmpty());
        QVERIFY(empty.imageNamed("Maps").isNull());
    }

    void imagesByNameAndRegistered() {
        QTemporaryDir dir;
        Bundle bundle(dir.filePath("L.app"));
        QVERIFY(writeFile(
            dir.filePath("L.app/Contents/Info.plist"),
            "<plist><dict><key>CFBundleIconFile</key><string>Icon.png</string></dict></plist>"));
        QImage icon(8, 8, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        QDir().mkpath(dir.filePath("L.app/Contents/Resources"));
        QVERIFY(icon.save(dir.filePath("L.app/Contents/Resources/Icon.png")));
        QCOMPARE(bundle.imageNamed("NSApplicationIcon").size(), QSize(8, 8));
        QVERIFY(bundle.imageNamed("Main").isNull());
        bundle.setImageNamed("Main", icon.scaled(64, 64));
        QCOMPARE(bundle.imageNamed("Main").size(), QSize(64, 64));
        QVERIFY(bundle.imageNamed("../Icon").isNull());
    }

    void executableOfAnotherBundle() {
        QTemporaryDir dir;
        const QString app = dir.filePath("vantamere.app");
        QVERIFY(!Bundle::executablePath(app).has_value());  // no bundle at all
        QVERIFY(writeFile(app + "/Contents/Info.plist", xmlPlist));
        QVERIFY(!Bundle::executablePath(app).has_value());  // names an executable that is missing
        QVERIFY(writeFile(app + "/Contents/MacOS/game", "#!/bin/sh\n"));
        QCOMPARE(Bundle::executablePath(app).value_or(""), app + "/Contents/MacOS/game");
        QVERIFY(writeFile(app + "/Contents/Info.plist",
                          "<plist><dict><key>CFBundleExecutable</key><string>../../../x</string></"
                          "dict></plist>"));
        QVERIFY(!Bundle::executablePath(app).has_value());  // no escaping the bundle
        QVERIFY(Bundle::executablePath(STANDIN_GAME_APP).has_value());
    }

    void mainBundleIsWhereTheTestPutsIt() {
        TestHome home;
        QCOMPARE(Bundle::main().bundlePath(), home.bundlePath());
        QCOMPARE(Bundle::main().objectForInfoDictionaryKey("CFBundleExecutable").toString(),
                 QString("launcher"));
        QVERIFY(!Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").toString().isEmpty());
    }

    void userFolder() {
        TestHome home;
        QCOMPARE(UserFolder::path().value_or("<none>"), home.userFolder());
        QVERIFY(!QFileInfo::exists(home.userFolder()));  // the look-up creates nothing

        QTemporaryDir other;
        qputenv("XDG_DATA_HOME", QFile::encodeName(other.filePath("missing")));
        QVERIFY(!UserFolder::path().has_value());
        QVERIFY(!QFileInfo::exists(other.filePath("missing")));

        qputenv("XDG_DATA_HOME", "relative/path");  // ignored: falls back to ~/.local/share
        QDir().mkpath(home.path() + "/.local/share");
        QCOMPARE(UserFolder::path().value_or("<none>"), home.path() + "/.local/share/vantamere");
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "tst_bundle.moc"
