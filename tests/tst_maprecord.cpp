// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "core/catalogue/PathNames.h"
#include "core/catalogue/map_record.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "support/TestSupport.h"

namespace {

// Tests the record kept for one map or demo file: how its path is split, which request starts it,
// and which description, marks and preview it shows. The tests build real files, folders, links
// and FIFOs beside a found path in a temporary folder, then ask the record about them. They often
// keep one record while the disk changes, so its answers must follow the present state of the
// folder. The last test passes records through the list model, which reaches their values by name.
// Images set in the main bundle are shared state, so the preview test depends on its order of
// steps.
const QString check = QString(QChar(0x2713));

// A new QImage has uninitialised pixels, so the fill is what makes two images of the same size and
// colour compare equal.
QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

class MapRecordTest : public QObject {
    Q_OBJECT
  private slots:
    // The full stop belongs to the split itself: a found extension is given without it, and the
    // stored path ends before it. Where no extension is found, the stored path is the found path
    // unchanged.
    void pathSplitting_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/g/harbor.vmz"
                               << "vmz"
                               << "/g/harbor"
                               << "harbor";
        QTest::newRow("only the last extension goes") << "/g/one.two.three"
                                                      << "three"
                                                      << "/g/one.two"
                                                      << "one.two";
        QTest::newRow("no extension") << "/g/harbor"
                                      << ""
                                      << "/g/harbor"
                                      << "harbor";
        QTest::newRow("full stop in a folder only") << "/g/pack.d/harbor"
                                                    << ""
                                                    << "/g/pack.d/harbor"
                                                    << "harbor";
        QTest::newRow("hidden name with extension") << "/g/.secret.vmz"
                                                    << "vmz"
                                                    << "/g/.secret"
                                                    << ".secret";
        // A full stop that opens the name starts no extension, so the whole path is kept.
        QTest::newRow("hidden name is not an extension") << "/g/.vmz"
                                                         << ""
                                                         << "/g/.vmz"
                                                         << ".vmz";
        // Nothing follows the full stop, so there is no extension to remove and the full stop
        // stays in both stored path and name.
        QTest::newRow("trailing full stop") << "/g/harbor."
                                            << ""
                                            << "/g/harbor."
                                            << "harbor.";
        // The last full stop is the second character here, not the first, so it does split: "vmz"
        // goes and a lone "." is left as the name.
        QTest::newRow("two leading full stops") << "/g/..vmz"
                                                << "vmz"
                                                << "/g/."
                                                << ".";
        QTest::newRow("blanks kept") << "/g/my map.vmz"
                                     << "vmz"
                                     << "/g/my map"
                                     << "my map";
        QTest::newRow("relative") << "harbor.vmz"
                                  << "vmz"
                                  << "harbor"
                                  << "harbor";
    }
    void pathSplitting() {
        QFETCH(QString, found);
        QFETCH(QString, extension);
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QCOMPARE(PathNames::extension(found), extension);
        QCOMPARE(PathNames::deletingExtension(found), stored);
        const Map map(found, false, false);
        QCOMPARE(map.storedPath(), stored);
        QCOMPARE(map.name(), name);

        // The byte-level search must agree with the string version. It takes the last path
        // component and returns the index of the full stop, negative for none: in "one.two.three"
        // that is 7, and the bytes from 8 on are "three".
        const QByteArray bytes = PathNames::lastComponent(found).toUtf8();
        const qsizetype dot = PathNames::extensionDot(bytes.constData(), bytes.size());
        QCOMPARE(dot < 0 ? QString() : QString::fromUtf8(bytes.mid(dot + 1)), extension);
    }

    void playRequest_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("request");
        QTest::newRow("map") << "/g/packages/harbor.vmz" << false << "/g/packages/harbor";
        QTest::newRow("demo") << "/g/demos/duel.vdm" << true << "-xdemo \"/g/demos/duel\"";
        // The two blanks in a row must reach the request unchanged. The quotes hold the path
        // together as one argument.
        QTest::newRow("demo with blanks")
            << "/g/my demos/a  b.vdm" << true << "-xdemo \"/g/my demos/a  b\"";
    }
    void playRequest() {
        QFETCH(QString, found);
        QFETCH(bool, demo);
        QFETCH(QString, request);
        // The user flag must not change the request; only the demo flag and the path do.
        for (const bool user : {false, true}) {
            const Map map(found, user, demo);
            QCOMPARE(map.path(), request);
            QCOMPARE(map.demo(), demo);
            QCOMPARE(map.user(), user);
        }
    }

    void fallbackText_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("text");
        QTest::newRow("game map") << false << false << "";
        // The blank at the end is part of the expected text, and the comparison is exact.
        QTest::newRow("user map") << false << true << "user ";
        QTest::newRow("game demo") << true << false << "demo";
        QTest::newRow("user demo") << true << true << "user demo";
    }
    // One record is asked again while the name of its description file is in turn free, a file
    // with other than ASCII text, a folder and a FIFO. Each must give the same fallback, chosen by
    // the two flags. Every stage has to clear the name before the next can take it.
    void fallbackText() {
        QFETCH(bool, demo);
        QFETCH(bool, user);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString base = dir.filePath("harbor");
        QVERIFY(writeFile(base + ".vmz", "map"));

        const Map map(base + ".vmz", user, demo);
        QCOMPARE(map.text(), text);  // no description file

        QVERIFY(writeFile(base + ".txt", "caf\xc3\xa9 by the sea"));
        QCOMPARE(map.text(), text);  // not ASCII: refused as a whole

        QVERIFY(QFile::remove(base + ".txt"));
        QVERIFY(QDir().mkdir(base + ".txt"));
        QCOMPARE(map.text(), text);  // a folder stands there

        // A FIFO, which a plain open would wait on until something wrote to it.
        QVERIFY(QDir().rmdir(base + ".txt"));
        // mkfifo fails if the name is taken, hence the rmdir before it. It is a system call and
        // needs the path in the file system's encoding, which encodeName gives.
        QCOMPARE(::mkfifo(QFile::encodeName(base + ".txt").constData(), 0600), 0);
        QCOMPARE(map.text(), text);
    }

    void descriptionIsReadAfresh() {
        QTemporaryDir dir;
        const QString base = dir.filePath("harbor");
        // The map file itself is never written: the record works from the path alone.
        Map map(base + ".vmz", true, false);
        QCOMPARE(map.text(), "user ");

        QVERIFY(writeFile(base + ".txt", "Two piers,\r\na lighthouse.\n\t"));
        QCOMPARE(map.text(), "Two piers,\r\na lighthouse.\n\t");
        // While a description file exists, its text wins over a value set on the record.
        map.setText("changed through the table");
        QCOMPARE(map.text(), "Two piers,\r\na lighthouse.\n\t");

        QVERIFY(writeFile(base + ".txt", ""));
        QCOMPARE(map.text(), "");  // an empty description is a description
    }

    void presenceMarks() {
        QTemporaryDir dir;
        // The base has a full stop of its own. The record removes ".three" once and then appends,
        // so it must look for one.two.jpg; removing an extension a second time would lead to
        // one.jpg.
        const QString base = dir.filePath("one.two");
        const Map map(base + ".three", false, false);
        QCOMPARE(map.hasImage(), "");
        QCOMPARE(map.hasText(), "");
        QCOMPARE(map.hasCfg(), "");

        QVERIFY(writeFile(base + ".jpg", "not even a picture"));
        QVERIFY(writeFile(base + ".txt", "x"));
        QVERIFY(QDir().mkdir(base + ".cfg"));  // anything counts, a folder too
        QCOMPARE(map.hasImage(), check);
        QCOMPARE(map.hasText(), check);
        QCOMPARE(map.hasCfg(), check);
        QCOMPARE(map.tickIfExists(""), "");  // the stored path itself: one.two
        QCOMPARE(map.tickIfExists(".three"), "");

        // The link two.cfg exists as an entry, but its target does not. The mark follows the link,
        // so it stays empty.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("two.cfg")));
        QCOMPARE(Map(dir.filePath("two.vmz"), false, false).hasCfg(), "");  // link to nothing
    }

    void previewImage() {
        TestHome home;
        QTemporaryDir dir;
        const QString base = dir.filePath("harbor");
        const QImage nomap = Bundle::main().imageNamed("Nomap");
        QVERIFY(!nomap.isNull());
        {
            // Taken before "Main" is set below, so a demo has to fall back to the same image as a
            // map. The main bundle is shared, so this block cannot move after that step.
            const auto withoutMain = Map::fallbacksFrom(Bundle::main());
            QCOMPARE(Map(base + ".vmz", false, false, withoutMain).image(), nomap);
            QCOMPARE(Map(base + ".vdm", false, true, withoutMain).image(), nomap);
        }
        QVERIFY(Map(base + ".vmz", false, false).image().isNull());  // no fallbacks given

        const QImage main = filled(64, 64, Qt::blue);
        Bundle::main().setImageNamed("Main", main);
        const auto fallbacks = Map::fallbacksFrom(Bundle::main());
        // These fallbacks were collected after "Main" was set, so map and demo now differ when no
        // picture of their own can be loaded.
        const Map map(base + ".vmz", false, false, fallbacks);
        const Map demo(base + ".vdm", false, true, fallbacks);
        QCOMPARE(map.image(), nomap);
        QCOMPARE(demo.image(), main);

        // A picture that cannot be decoded counts as none, although hasImage would still mark the
        // file as present.
        QVERIFY(writeFile(base + ".jpg", "broken picture"));
        QCOMPARE(map.image(), nomap);
        QCOMPARE(demo.image(), main);

        QVERIFY(QFile::remove(base + ".jpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(base + ".jpg").constData(), 0600), 0);
        QCOMPARE(map.image(), nomap);  // a FIFO is never opened for reading
        QVERIFY(QFile::remove(base + ".jpg"));

        // The FIFO had to be removed first, or the save would open it instead of creating a file.
        // JPEG is lossy, so the size is compared and not the pixels; 40 by 30 also differs from
        // the 64 by 64 fallback.
        QVERIFY(filled(40, 30, Qt::red).save(base + ".jpg", "JPG"));
        QCOMPARE(map.image().size(), QSize(40, 30));
        QCOMPARE(demo.image().size(), QSize(40, 30));
    }

    // The list model reads a record's values by name and removes records by value.
    void listedByName() {
        TestHome home;
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("a.txt"), "first"));
        QVERIFY(writeFile(dir.filePath("b.cfg"), ""));
        const QStringList columns{"image", "name", "text", "hasImage", "hasText", "hasCfg"};
        ListModel model(columns);
        // Declared after the model, so it is destroyed first. It checks the model's behaviour as
        // rows come and go, and reports a breach as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const Map a(dir.filePath("a.vmz"), false, false);
        const Map b(dir.filePath("b.vdm"), true, true);
        model.addObjects({QVariant::fromValue(a), QVariant::fromValue(b)});

        const QVariant record = QVariant::fromValue(b);
        QCOMPARE(ListModel::valueOf(record, "name").toString(), "b");
        QCOMPARE(ListModel::valueOf(record, "text").toString(), "user demo");
        QCOMPARE(ListModel::valueOf(record, "hasCfg").toString(), check);
        QCOMPARE(ListModel::valueOf(record, "hasText").toString(), "");
        // This record has neither a picture nor fallbacks, so its image is null, yet the value
        // must still have the image type.
        QCOMPARE(ListModel::valueOf(record, "image").typeId(), QMetaType::QImage);
        // Column 2 is "text" in the list above, and row 0 is the first record added.
        QCOMPARE(model.index(0, 2).data().toString(), "first");

        // The same path with another user flag is a different record.
        QVERIFY(QVariant::fromValue(a) !=
                QVariant::fromValue(Map(dir.filePath("a.vmz"), true, false)));
        // A record from another scan, with other fallbacks, is still the same file.
        QVERIFY(a == Map(dir.filePath("a.vmz"), false, false, Map::fallbacksFrom(Bundle::main())));
        // The record to remove is built anew, so the model has to find it by equality. Only the
        // other one may remain.
        model.removeObjects({QVariant::fromValue(Map(dir.filePath("a.vmz"), false, false))});
        QCOMPARE(model.content(), QVariantList{record});
    }
};

QTEST_GUILESS_MAIN(MapRecordTest)
#include "tst_maprecord.moc"
