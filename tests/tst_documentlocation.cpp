#include <QTest>

#include "core/documents/DocumentLocation.h"

using Kind = FileRoles::Kind;

class DocumentLocationTest : public QObject {
    Q_OBJECT
  private slots:
    void classify_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("without");
        QTest::newRow("map") << "/x/a.vmz" << Kind::Map << "/x/a";
        QTest::newRow("demo") << "/x/a.b.vdm" << Kind::Demo << "/x/a.b";
        QTest::newRow("role other than Viewer") << "/x/a.m2" << Kind::Map << "/x/a";
        QTest::newRow("case counts") << "/x/a.VMZ" << Kind::None << "/x/a";
        QTest::newRow("unknown extension") << "/x/a.txt" << Kind::None << "/x/a";
        QTest::newRow("no extension") << "/x/vmz" << Kind::None << "/x/vmz";
    }
    void classify() {
        QFETCH(QString, path);
        QFETCH(Kind, kind);
        QFETCH(QString, without);
        const FileRoles::Table roles{{"vmz", "Editor"}, {"vdm", "Viewer"}, {"m2", "None"}};
        const auto document = DocumentLocation::classify(roles, path);
        QCOMPARE(document.kind, kind);
        QCOMPARE(document.pathWithoutExtension, without);
    }

    void placeable_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");  // without extension
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<bool>("placeable");
        const QString g = "/games/vantamere";
        const QString u = "/home/p/.local/share/vantamere";
        QTest::newRow("map in game packages")
            << Kind::Map << g + "/packages/base/m" << false << true;
        QTest::newRow("map in user packages, mode off")
            << Kind::Map << u + "/packages/m" << false << false;
        QTest::newRow("map in user packages, mode on")
            << Kind::Map << u + "/packages/m" << true << true;
        QTest::newRow("map in game packages, mode on")
            << Kind::Map << g + "/packages/m" << true << true;
        QTest::newRow("map in game folder outside packages")
            << Kind::Map << g + "/data/m" << false << false;
        QTest::newRow("demo in game folder outside packages")
            << Kind::Demo << g + "/data/d" << false << true;
        QTest::newRow("demo in game packages") << Kind::Demo << g + "/packages/d" << false << true;
        QTest::newRow("demo in user packages, mode on")
            << Kind::Demo << u + "/packages/d" << true << true;
        QTest::newRow("demo in user folder, mode off") << Kind::Demo << u + "/d" << false << false;
        QTest::newRow("demo in user folder, mode on") << Kind::Demo << u + "/d" << true << true;
        QTest::newRow("demo elsewhere, mode on") << Kind::Demo << "/tmp/d" << true << false;
        QTest::newRow("demo beside, name extends game folder")
            << Kind::Demo << g + "-old/d" << false << true;
        QTest::newRow("map beside, name extends packages")
            << Kind::Map << g + "/packages-old/m" << false << true;
        QTest::newRow("case counts")
            << Kind::Map << "/games/Vantamere/packages/m" << false << false;
    }
    void placeable() {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(bool, userMode);
        QFETCH(bool, placeable);
        QCOMPARE(DocumentLocation::isPlaceable({kind, path}, "/games/vantamere", userMode,
                                               QString("/home/p/.local/share/vantamere")),
                 placeable);
    }

    void noUserFolderInUserMode() {
        QVERIFY(!DocumentLocation::isPlaceable({Kind::Demo, "/home/p/d"}, "/games/vantamere", true,
                                               std::nullopt));
        QVERIFY(DocumentLocation::isPlaceable({Kind::Demo, "/games/vantamere/d"},
                                              "/games/vantamere", true, std::nullopt));
        QVERIFY(!DocumentLocation::isPlaceable({Kind::None, "/games/vantamere/packages/x"},
                                               "/games/vantamere", false, std::nullopt));
    }
};

QTEST_GUILESS_MAIN(DocumentLocationTest)
#include "tst_documentlocation.moc"
