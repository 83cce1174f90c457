// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/ExecutableCache.h"
#include "platform/bundle/PlainPng.h"
#include "platform/bundle/PropertyList.h"
#include "platform/bundle/StringsFile.h"
#include "platform/storage/UserFolder.h"
#include "support/TestSupport.h"

namespace {

// Tests the reading of application bundles: property lists, strings tables, images, the path of
// the executable with its cache, and the user folder. Property lists are written out as XML or put
// together byte by byte by the helpers below, then either parsed directly or stored in a temporary
// bundle that Bundle reads from disk. Tests with a _data function run once for each row it adds.
// Where a faster or cached way exists beside a plain one, both are asked and their answers must
// agree.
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

// String objects of the binary format, up to 255 characters long.
QByteArray stringMarker(int type, qsizetype length) {
    // The type sits in the upper four bits and the length in the lower four, so "2.5" starts with
    // 0x53. A low half of 0xf is reserved for longer texts, which is why 15 no longer fits here.
    if (length < 15)
        return QByteArray(1, char(type | length));
    // The length follows as an integer object of its own, 0x10 announcing one byte. The 15
    // characters of "CFBundleVersion" give 5f 10 0f. One byte is also why 255 is the limit.
    return QByteArray(1, char(type | 0xf)) + '\x10' + char(length);
}
// The size comes from the QByteArray and not from a search for the end, so a NUL inside the text
// is counted and written like any other byte.
QByteArray asciiObject(const QByteArray &text) {
    return stringMarker(0x50, text.size()) + text;
}
QByteArray utf16Object(const QString &text) {
    QByteArray out = stringMarker(0x60, text.size());
    for (const QChar c : text)
        out += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return out;
}

// A binary list holding one dictionary of the given key and value objects.
QByteArray binaryDictionary(const QList<std::pair<QByteArray, QByteArray>> &entries) {
    // Must stay below 15, as the count shares a byte with the dictionary's type. The whole list
    // must also stay short enough for each offset to fit in one byte.
    const int n = int(entries.size());
    QByteArray out = "bplist00";
    QList<int> offsets{int(out.size())};
    out += char(0xd0 | n);
    // Objects are referred to by number: 0 is the dictionary, then come all keys, then all values.
    // Two entries give the references 1 2 for the keys and 3 4 for the values, so the objects have
    // to be appended in that same order below.
    for (int i = 0; i < 2 * n; ++i)
        out += char(1 + i);
    for (const auto &entry : entries) {
        offsets.append(int(out.size()));
        out += entry.first;
    }
    for (const auto &entry : entries) {
        offsets.append(int(out.size()));
        out += entry.second;
    }
    const int table = int(out.size());
    for (const int offset : offsets)
        out += char(offset);
    // The closing 32 bytes begin here. After six zero bytes come the width of an offset and the
    // width of an object reference, both one byte, matching how they were written above.
    out += QByteArray(6, '\0') + "\x01\x01";
    // Appends a 64-bit number with its highest byte first, as the format demands on every machine.
    const auto big = [&out](quint64 v) {
        for (int shift = 56; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xff);
    };
    // The order is fixed: number of objects, number of the root object, which is the dictionary at
    // 0, and the position of the offset table.
    big(quint64(offsets.size()));
    big(0);
    big(quint64(table));
    return out;
}

// Made with an explicit length, because a NUL in a plain literal would end the text when it is
// turned into a QByteArray.
const QByteArray nul(1, '\0');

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
        // In those bytes 08, 0b and 1d are the offsets of the dictionary, the key and the value,
        // and the final 1f is where these offsets start.
        QCOMPARE(PropertyList::parse(binary).toMap().value("CFBundleVersion").toString(),
                 QString("7"));
    }

    void brokenPropertyListsGiveNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The first half still holds the complete CFBundleVersion entry, so returning what was
        // read before the break would fail the test.
        QTest::newRow("truncated xml") << xmlPlist.left(xmlPlist.size() / 2);
        QTest::newRow("not a plist") << QByteArray("hello world");
        // The dictionary announces one entry, but the data ends after the key's reference. The
        // length 10 is the eight bytes of the header and these two.
        QTest::newRow("truncated binary") << QByteArray("bplist00\xd1\x01", 10);
        // All tags are properly closed, so the depth alone is what makes this list unacceptable.
        QTest::newRow("deep nesting")
            << (QByteArray("<plist>") + QByteArray("<array>").repeated(5000) +
                QByteArray("</array>").repeated(5000) + "</plist>");
    }
    void brokenPropertyListsGiveNothing() {
        QFETCH(QByteArray, bytes);
        const QVariant v = PropertyList::parse(bytes);  // must not crash
        // An invalid QVariant turns into an empty map and that into an empty text, so this holds
        // without asking first whether anything was parsed.
        QVERIFY(v.toMap().value("CFBundleVersion").toString().isEmpty());
    }

    // libplist asserts on a NUL inside a text; such an entry must read as absent, the rest intact.
    void nulInATextReadsAsAMissingEntry_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap versionOnly{{"CFBundleVersion", "2.5"}};
        // Leaves the dictionary open; each XML row appends its damaged entry and the closing tags.
        const QByteArray head =
            "<plist version=\"1.0\"><dict><key>CFBundleVersion</key>"
            "<string>2.5</string>";
        QTest::newRow("xml string")
            << head + "<key>CFBundleExecutable</key><string>ga" + nul + "me</string></dict></plist>"
            << versionOnly;
        QTest::newRow("xml key") << head + "<key>CFBundle" + nul +
                                        "Executable</key><string>game</string></dict></plist>"
                                 << versionOnly;
        // The damaged element is dropped without leaving a gap, so "b" becomes the first one.
        QTest::newRow("xml string in an array")
            << head + "<key>List</key><array><string>a" + nul +
                   "</string><string>b</string></array></dict></plist>"
            << QVariantMap{{"CFBundleVersion", "2.5"}, {"List", QVariantList{"b"}}};
        const std::pair<QByteArray, QByteArray> version{asciiObject("CFBundleVersion"),
                                                        asciiObject("2.5")};
        QTest::newRow("binary ascii string")
            << binaryDictionary(
                   {version, {asciiObject("CFBundleExecutable"), asciiObject("ga" + nul + "me")}})
            << versionOnly;
        QTest::newRow("binary ascii key")
            << binaryDictionary({version, {asciiObject("CF" + nul + "Exe"), asciiObject("game")}})
            << versionOnly;
        QTest::newRow("binary utf-16 string")
            << binaryDictionary({version,
                                 {asciiObject("CFBundleExecutable"),
                                  utf16Object(QString("g\u00e4") + QChar(0) + "x")}})
            << versionOnly;
        QTest::newRow("binary utf-16 key")
            << binaryDictionary(
                   {version, {utf16Object(QString("K\u00e4") + QChar(0)), asciiObject("game")}})
            << versionOnly;
        // Zero bytes are normal in UTF-16, K being 00 4b. Only a whole unit of zero is a NUL, and
        // this row makes sure that a check does not reject such text for its single zero bytes.
        QTest::newRow("binary, no NUL")
            << binaryDictionary({version, {utf16Object("K\u00e4"), asciiObject("game")}})
            << QVariantMap{{"CFBundleVersion", "2.5"}, {"K\u00e4", "game"}};
    }
    void nulInATextReadsAsAMissingEntry() {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariantMap, expected);
        // Comparing the whole map catches both a damaged entry that slipped through and a good one
        // lost along with it.
        QCOMPARE(PropertyList::parse(bytes).toMap(), expected);
    }

    // The game's and the launcher's own Info.plist, each with a NUL where a name is read.
    void bundlesWithANulInTheirListActAsIfTheEntryWereMissing() {
        QTemporaryDir dir;
        const QString game = dir.filePath("vantamere.app");
        QVERIFY(writeFile(game + "/Contents/MacOS/vantamere", "#!/bin/sh\n"));
        // Both files exist, so the answer shows which name was used. Cutting "other" off at its
        // NUL would find this file, while a missing entry leads to the one named after the bundle.
        QVERIFY(writeFile(game + "/Contents/MacOS/other", "#!/bin/sh\n"));
        QVERIFY(writeFile(game + "/Contents/Info.plist",
                          "<plist><dict><key>CFBundleExecutable</key><string>other" + nul +
                              "</string></dict></plist>"));
        QCOMPARE(Bundle::executablePath(game).value_or(""), game + "/Contents/MacOS/vantamere");
        QVERIFY(writeFile(
            game + "/Contents/Info.plist",
            binaryDictionary({{asciiObject("CFBundleExecutable"), asciiObject("other" + nul)}})));
        QCOMPARE(Bundle::executablePath(game).value_or(""), game + "/Contents/MacOS/vantamere");

        const QString own = dir.filePath("Launcher.app");
        QVERIFY(writeFile(
            own + "/Contents/Info.plist",
            binaryDictionary({{asciiObject("CFBundleVersion"), asciiObject(nul)},
                              {asciiObject("CFBundleExecutable"), asciiObject("launcher")}})));
        Bundle launcher(own);
        QVERIFY(!launcher.objectForInfoDictionaryKey("CFBundleVersion").isValid());
        QCOMPARE(launcher.objectForInfoDictionaryKey("CFBundleExecutable").toString(),
                 QString("launcher"));
    }

    void stringsFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The backslashes are doubled for C++, so the parser itself sees \" and \n and \U2603 and
        // has to decode them.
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
        // The encoders write no byte order mark by themselves, so the rows put it in front.
        QStringEncoder le(QStringConverter::Utf16LE);
        QStringEncoder be(QStringConverter::Utf16BE);
        const QString text = QString::fromUtf8("\"Stop\" = \"Arr\xc3\xaat\";");
        QTest::newRow("utf-16 le with bom") << (QByteArray("\xff\xfe") + QByteArray(le(text)))
                                            << "Stop" << QString::fromUtf8("Arr\xc3\xaat");
        QTest::newRow("utf-16 be with bom") << (QByteArray("\xfe\xff") + QByteArray(be(text)))
                                            << "Stop" << QString::fromUtf8("Arr\xc3\xaat");
        // "A" stands before the error and must survive it. What becomes of "C" is not checked.
        QTest::newRow("good entries before a syntax error are kept")
            << QByteArray("\"A\" = \"1\";\n\"B\" = oops oops\n\"C\" = \"3\";") << "A"
            << "1";
        QTest::newRow("unterminated string") << QByteArray("\"A\" = \"1") << "A"
                                             << "<none>";
        // The length is given because the first byte is a NUL, which would otherwise end the data
        // at once.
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
        // Written after the Bundle was made, so the strings have to be read at the look-up and not
        // on construction.
        QVERIFY(writeFile(dir.filePath("L.app/Contents/Resources/en.lproj/Localizable.strings"),
                          "\"Start\" = \"Go\";"));
        QCOMPARE(bundle.localizedString("Start"), QString("Go"));
        QCOMPARE(bundle.localizedString("Missing"), QString("Missing"));
        // A given fallback takes precedence over the key itself.
        QCOMPARE(bundle.localizedString("Missing", "fallback"), QString("fallback"));
        // A bundle that does not exist on disk gives keys, an empty dictionary and null images
        // instead of failing.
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
        // This name is answered with the file that CFBundleIconFile names, not with a file called
        // NSApplicationIcon.
        QCOMPARE(bundle.imageNamed("NSApplicationIcon").size(), QSize(8, 8));
        // Nothing is stored or registered under "Main" yet; the same name gives an image as soon
        // as one is set.
        QVERIFY(bundle.imageNamed("Main").isNull());
        bundle.setImageNamed("Main", icon.scaled(64, 64));
        QCOMPARE(bundle.imageNamed("Main").size(), QSize(64, 64));
        QVERIFY(bundle.imageNamed("../Icon").isNull());
    }

    // A bundle's PNG reads as Qt's reader reads it, whether libpng decodes it here (a plain RGB or
    // RGBA image) or Qt's reader does (anything else, a damaged file included).
    void pngImagesReadAsQtReadsThem_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("decodedHere");
        // Encodes with Qt's own writer in memory, so the format of the image passed in determines
        // the kind of PNG.
        const auto png = [](QImage image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter(&buffer, "png").write(image);
            return bytes;
        };
        QImage rgba(37, 5, QImage::Format_ARGB32);
        // Red reaches 252 and green 200, so they fit in a byte, while alpha would reach 592 and is
        // wrapped. The pixel at 0, 0 is fully transparent with blue at 255, so colours hidden by
        // transparency are compared as well.
        for (int y = 0; y < rgba.height(); ++y)
            for (int x = 0; x < rgba.width(); ++x)
                rgba.setPixel(x, y, qRgba(x * 7, y * 50, 255 - x, (x * 13 + y * 31) % 256));
        // The two resolutions differ, so mixing up the axes would show.
        rgba.setDotsPerMeterX(2835);
        rgba.setDotsPerMeterY(5670);
        QImage rgb = rgba.convertToFormat(QImage::Format_RGB32);
        // Copies of a QImage share their data until one is changed; setting the text here leaves
        // rgba as it was for the other rows.
        QImage withText = rgba;
        withText.setText(QStringLiteral("Title"), QStringLiteral("map"));
        QImage sRgb = rgba;
        sRgb.setColorSpace(QColorSpace::SRgb);
        QTest::newRow("RGBA") << png(rgba) << true;
        QTest::newRow("RGB") << png(rgb) << true;
        QTest::newRow("palette") << png(rgba.convertToFormat(QImage::Format_Indexed8)) << false;
        QTest::newRow("grey") << png(rgba.convertToFormat(QImage::Format_Grayscale8)) << false;
        QTest::newRow("16 bits") << png(rgba.convertToFormat(QImage::Format_RGBA64)) << false;
        QTest::newRow("text") << png(withText) << false;
        QTest::newRow("colour space") << png(sRgb) << false;
        // The signature and the header chunk lie within the first 120 bytes, so the file still
        // looks like a plain RGBA image at its start.
        QTest::newRow("truncated") << png(rgba).left(120) << false;
        QTest::newRow("not a PNG") << QByteArray("GIF89a") << false;
    }

    void pngImagesReadAsQtReadsThem() {
        QFETCH(QByteArray, file);
        QFETCH(bool, decodedHere);
        QBuffer buffer(&file);
        QImageReader reader(&buffer, "png");
        // Whatever Qt's reader makes of the file is the expected result, a null image included.
        const QImage qt = reader.read();
        QCOMPARE(PlainPng::decode(file).has_value(), decodedHere);
        if (decodedHere) {
            const QImage here = *PlainPng::decode(file);
            QCOMPARE(here.format(), qt.format());
            QCOMPARE(here, qt);
            // Equality of two QImages does not cover the resolution, so it is compared separately.
            QCOMPARE(here.dotsPerMeterX(), qt.dotsPerMeterX());
            QCOMPARE(here.dotsPerMeterY(), qt.dotsPerMeterY());
        }
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("L.app/Contents/Resources/Maps.png"), file));
        // Runs for every row, so the images that are not decoded here are checked on their way
        // through Qt's reader too.
        const QImage named = Bundle(dir.filePath("L.app")).imageNamed("Maps");
        QCOMPARE(named.format(), qt.format());
        QCOMPARE(named, qt);
        QCOMPARE(named.colorSpace(), qt.colorSpace());
        QCOMPARE(named.text(), qt.text());
    }

    void executableOfAnotherBundle() {
        QTemporaryDir dir;
        const QString app = dir.filePath("vantamere.app");
        QVERIFY(!Bundle::executablePath(app).has_value());  // no bundle at all
        QVERIFY(writeFile(app + "/Contents/Info.plist", xmlPlist));
        QVERIFY(!Bundle::executablePath(app).has_value());  // names an executable that is missing
        QVERIFY(writeFile(app + "/Contents/MacOS/game", "#!/bin/sh\n"));
        QCOMPARE(Bundle::executablePath(app).value_or(""), app + "/Contents/MacOS/game");
        // From Contents/MacOS three steps up lead to the folder holding the bundle. No executable
        // named after the bundle exists here either, so there is nothing to fall back on.
        QVERIFY(writeFile(app + "/Contents/Info.plist",
                          "<plist><dict><key>CFBundleExecutable</key><string>../../../x</string></"
                          "dict></plist>"));
        QVERIFY(!Bundle::executablePath(app).has_value());  // no escaping the bundle
        QVERIFY(Bundle::executablePath(STANDIN_GAME_APP).has_value());
    }

    // The cache behind the command shown answers as the look-up does through every change of
    // the bundle, though it reads the property list only when something there changed.
    void executableCacheFollowsTheBundle() {
        QTemporaryDir dir;
        const QString app = dir.filePath("vantamere.app");
        ExecutableCache cache;
        // One cache lives through the whole test, so an answer kept for too long differs from the
        // fresh look-up beside it.
        const auto same = [&] { return cache.executablePath(app) == Bundle::executablePath(app); };
        QVERIFY(same());
        QVERIFY(writeFile(app + "/Contents/Info.plist", xmlPlist));
        QVERIFY(same());
        // The property list stays as it was. An earlier "nothing found" must still give way once
        // the executable appears.
        QVERIFY(writeFile(app + "/Contents/MacOS/game", "#!/bin/sh\n"));
        QVERIFY(same());
        // Needed besides same(), which would also hold if both sides found nothing.
        QVERIFY(cache.executablePath(app).has_value());
        QVERIFY(writeFile(app + "/Contents/Info.plist",
                          "<plist><dict><key>CFBundleExecutable</key><string>other</string></"
                          "dict></plist>"));
        QVERIFY(same());
        QVERIFY(writeFile(app + "/Contents/MacOS/other", "#!/bin/sh\n"));
        QCOMPARE(cache.executablePath(app).value_or(""), app + "/Contents/MacOS/other");
        // Again only the executable changes, this time from present to gone, and the remembered
        // path must not be returned.
        QVERIFY(QFile::remove(app + "/Contents/MacOS/other"));
        QVERIFY(same());
        QVERIFY(!cache.executablePath(app).has_value());
        QVERIFY(QDir(app).removeRecursively());
        QVERIFY(same());
    }

    void mainBundleIsWhereTheTestPutsIt() {
        TestHome home;
        QCOMPARE(Bundle::main().bundlePath(), home.bundlePath());
        QCOMPARE(Bundle::main().objectForInfoDictionaryKey("CFBundleExecutable").toString(),
                 QString("launcher"));
        QVERIFY(!Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").toString().isEmpty());
    }

    // What lies beside a bundle is in the folder that holds it, however its path is written.
    void pathBesideTheBundle_data() {
        QTest::addColumn<QString>("bundlePath");
        QTest::newRow("plain") << "/apps/Launcher.app";
        // Cutting the path at its last slash would put the neighbour inside the bundle.
        QTest::newRow("trailing slash") << "/apps/Launcher.app/";
        // The dots have to be resolved in the text of the path, giving /apps as the parent.
        QTest::newRow("dot segments") << "/apps/./x/../Launcher.app";
    }
    void pathBesideTheBundle() {
        QFETCH(QString, bundlePath);
        QCOMPARE(Bundle(bundlePath).pathBeside("README.html"), QString("/apps/README.html"));
    }

    void userFolder() {
        TestHome home;
        QCOMPARE(UserFolder::path().value_or("<none>"), home.userFolder());
        QVERIFY(!QFileInfo::exists(home.userFolder()));  // the look-up creates nothing

        QTemporaryDir other;
        qputenv("XDG_DATA_HOME", QFile::encodeName(other.filePath("missing")));
        // A missing data folder gives no path at all, unlike the user folder inside it, which may
        // be absent as checked above.
        QVERIFY(!UserFolder::path().has_value());
        QVERIFY(!QFileInfo::exists(other.filePath("missing")));

        qputenv("XDG_DATA_HOME", "relative/path");  // ignored: falls back to ~/.local/share
        // Creates the data folder but not the vantamere folder in it, which is enough for a path
        // to be given.
        QDir().mkpath(home.path() + "/.local/share");
        QCOMPARE(UserFolder::path().value_or("<none>"), home.path() + "/.local/share/vantamere");
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "tst_bundle.moc"
