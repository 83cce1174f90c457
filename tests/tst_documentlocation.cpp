#include <QTest>

#include "core/DocumentLocation.h"

using DocumentLocation::Kind;

Q_DECLARE_METATYPE(DocumentLocation::Kind)

class DocumentLocationTest : public QObject {
    Q_OBJECT
  private slots:
    void extension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("without");
        QTest::newRow("plain") << "/g/packages/a.vmz"
                               << "vmz"
                               << "/g/packages/a";
        QTest::newRow("two dots") << "/g/a.b.vdm"
                                  << "vdm"
                                  << "/g/a.b";
        QTest::newRow("none") << "/g/readme"
                              << ""
                              << "/g/readme";
        QTest::newRow("leading dot") << "/g/.vmz"
                                     << ""
                                     << "/g/.vmz";
        QTest::newRow("dot in folder only") << "/g.d/readme"
                                            << ""
                                            << "/g.d/readme";
        QTest::newRow("trailing dot") << "/g/a."
                                      << ""
                                      << "/g/a";
    }
    void extension() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QString, without);
        QCOMPARE(DocumentLocation::pathExtension(path), extension);
        QCOMPARE(DocumentLocation::deletingPathExtension(path), without);
    }

    void kind() {
        const QHash<QString, QString> roles{{"vmz", "Editor"}, {"vdm", "Viewer"}, {"m2", ""}};
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/a.vmz"), std::optional(Kind::Map));
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/a.vdm"), std::optional(Kind::Demo));
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/a.m2"), std::optional(Kind::Map));
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/a.VMZ"), std::nullopt);
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/a.txt"), std::nullopt);
        QCOMPARE(DocumentLocation::kindOf(roles, "/x/vmz"), std::nullopt);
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
        QCOMPARE(DocumentLocation::isPlaceable(kind, path, "/games/vantamere", userMode,
                                               QString("/home/p/.local/share/vantamere")),
                 placeable);
    }

    void noUserFolderInUserMode() {
        QVERIFY(!DocumentLocation::isPlaceable(Kind::Demo, "/home/p/d", "/games/vantamere", true,
                                               std::nullopt));
        QVERIFY(DocumentLocation::isPlaceable(Kind::Demo, "/games/vantamere/d", "/games/vantamere",
                                              true, std::nullopt));
    }
};

QTEST_GUILESS_MAIN(DocumentLocationTest)
#include "tst_documentlocation.moc"
