// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/catalogue/DemoRequest.h"
#include "core/documents/DocumentLocation.h"

using Kind = FileRoles::Kind;

// Checks how a path given to the launcher becomes something the game can be asked to play. The
// extension decides the kind through a table of roles, the kind and the user mode decide which
// folders are accepted, and links are seen through before the path is named the way the launcher
// knows it. The last test runs these steps as one, from file name to request. Qt Test pairs a slot
// with the slot of the same name ending in _data and runs it once per row, so columns and fetched
// names must agree. Rows share no state.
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
        // Extensions are matched exactly: VMZ is not the key vmz, so the kind is None. The
        // extension is still cut off, as it is for the unknown txt below.
        QTest::newRow("case counts") << "/x/a.VMZ" << Kind::None << "/x/a";
        QTest::newRow("unknown extension") << "/x/a.txt" << Kind::None << "/x/a";
        // Without a full stop there is nothing to cut, so the path comes back whole even though
        // the file name equals a known extension.
        QTest::newRow("no extension") << "/x/vmz" << Kind::None << "/x/vmz";
    }
    void classify() {
        QFETCH(QString, path);
        QFETCH(Kind, kind);
        QFETCH(QString, without);
        // The role decides the kind, not the spelling of the extension: Viewer makes a demo, while
        // Editor and even the text "None" make a map. An extension missing from the table gives
        // Kind::None.
        const FileRoles::Table roles{{"vmz", "Editor"}, {"vdm", "Viewer"}, {"m2", "None"}};
        const auto document = DocumentLocation::classify(roles, path);
        QCOMPARE(document.kind, kind);
        QCOMPARE(document.pathWithoutExtension, without);
    }

    // Rows vary the kind, the folder and the user mode, mostly one at a time, so that a failing
    // row points at the rule that changed.
    void placeable_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");  // without extension
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<bool>("placeable");
        // These two folders are repeated as literals in placeable(); change both places together,
        // or the rows no longer lie in the folders being tested.
        const QString g = "/games/vantamere";
        const QString u = "/home/p/.local/share/vantamere";
        QTest::newRow("map in game packages")
            << Kind::Map << g + "/packages/base/m" << false << true;
        // The user's packages count only in user mode: this row and the next differ in nothing but
        // the mode.
        QTest::newRow("map in user packages, mode off")
            << Kind::Map << u + "/packages/m" << false << false;
        QTest::newRow("map in user packages, mode on")
            << Kind::Map << u + "/packages/m" << true << true;
        // User mode adds the user folder and does not replace the game folder, which stays usable.
        QTest::newRow("map in game packages, mode on")
            << Kind::Map << g + "/packages/m" << true << true;
        // A map has to be under packages, while the demo in the next row is accepted from the same
        // data folder.
        QTest::newRow("map in game folder outside packages")
            << Kind::Map << g + "/data/m" << false << false;
        QTest::newRow("demo in game folder outside packages")
            << Kind::Demo << g + "/data/d" << false << true;
        QTest::newRow("demo in game packages") << Kind::Demo << g + "/packages/d" << false << true;
        QTest::newRow("demo in user packages, mode on")
            << Kind::Demo << u + "/packages/d" << true << true;
        QTest::newRow("demo in user folder, mode off") << Kind::Demo << u + "/d" << false << false;
        QTest::newRow("demo in user folder, mode on") << Kind::Demo << u + "/d" << true << true;
        // User mode opens the user folder, not the whole disk: /tmp/d is in neither folder and
        // stays refused.
        QTest::newRow("demo elsewhere, mode on") << Kind::Demo << "/tmp/d" << true << false;
        QTest::newRow("demo beside, name extends game folder")
            << Kind::Demo << g + "-old/d" << false << true;
        QTest::newRow("map beside, name extends packages")
            << Kind::Map << g + "/packages-old/m" << false << true;
        // Folder names are compared with case, so Vantamere is not vantamere.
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

    // User mode may be on while no user folder is known. Then a demo in the home folder is
    // refused, but the game folder still serves.
    void noUserFolderInUserMode() {
        QVERIFY(!DocumentLocation::isPlaceable({Kind::Demo, "/home/p/d"}, "/games/vantamere", true,
                                               std::nullopt));
        QVERIFY(DocumentLocation::isPlaceable({Kind::Demo, "/games/vantamere/d"},
                                              "/games/vantamere", true, std::nullopt));
        // A file that is neither map nor demo is refused even inside packages, where a map would
        // be accepted.
        QVERIFY(!DocumentLocation::isPlaceable({Kind::None, "/games/vantamere/packages/x"},
                                               "/games/vantamere", false, std::nullopt));
    }

    // On real folders: a file inside a usable folder is found however either path reaches it,
    // and the game is told the path inside the folder as the launcher names it. "~" is a
    // temporary root holding real/games/vantamere (packages, data), real/share/vantamere
    // (packages), the links games -> real/games and share -> real/share, a link
    // real/games/vantamere/packages/linked -> real/elsewhere, and real/elsewhere itself.
    void placedThroughLinks_data() {
        QTest::addColumn<QString>("gameFolder");
        QTest::addColumn<QString>("userFolder");
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("placed");  // "" when refused
        const QString realGame = "~/real/games/vantamere", linkedGame = "~/games/vantamere";
        const QString realUser = "~/real/share/vantamere", linkedUser = "~/share/vantamere";
        QTest::newRow("map through a linked game folder")
            << realGame << realUser << false << Kind::Map << linkedGame + "/packages/m"
            << realGame + "/packages/m";
        // The result starts with the game folder as it was passed in, here the link, even though
        // the file was named by its resolved path.
        QTest::newRow("map as resolved, game folder known by its link")
            << linkedGame << realUser << false << Kind::Map << realGame + "/packages/m"
            << linkedGame + "/packages/m";
        QTest::newRow("map as given, unchanged")
            << linkedGame << realUser << false << Kind::Map << linkedGame + "/packages/m"
            << linkedGame + "/packages/m";
        // The linked part inside packages has to stay in the result. Resolved completely, the path
        // would be ~/real/elsewhere/m, which is outside packages.
        QTest::newRow("map through a linked folder inside packages")
            << realGame << realUser << false << Kind::Map << realGame + "/packages/linked/m"
            << realGame + "/packages/linked/m";
        QTest::newRow("map through a linked user folder")
            << realGame << realUser << true << Kind::Map << linkedUser + "/packages/m"
            << realUser + "/packages/m";
        QTest::newRow("map as resolved, user folder known by its link")
            << realGame << linkedUser << true << Kind::Map << realUser + "/packages/m"
            << linkedUser + "/packages/m";
        // Seeing through links does not widen what is allowed: the link leads to the user's
        // packages, which are closed with the mode off.
        QTest::newRow("map through a linked user folder, mode off")
            << realGame << realUser << false << Kind::Map << linkedUser + "/packages/m"
            << "";
        QTest::newRow("demo through a linked game folder")
            << realGame << realUser << false << Kind::Demo << linkedGame + "/data/d"
            << realGame + "/data/d";
        QTest::newRow("map through a link outside packages")
            << realGame << realUser << false << Kind::Map << linkedGame + "/data/m"
            << "";
        // A link is not followed backwards: packages/linked points to this folder, but a path that
        // names the folder directly is not in packages.
        QTest::newRow("map in the folder a package link points to")
            << realGame << realUser << true << Kind::Map << "~/real/elsewhere/m"
            << "";
        // The only path here without "~", so it stays relative and is found from the current
        // folder, which the test sets to the root.
        QTest::newRow("relative path") << realGame << realUser << false << Kind::Map
                                       << "games/vantamere/packages/m" << realGame + "/packages/m";
        // Nothing exists under ~/nowhere, so there is no link to resolve; the path must still be
        // placed by its text alone.
        QTest::newRow("missing folders") << "~/nowhere/vantamere" << realUser << false << Kind::Map
                                         << "~/nowhere/vantamere/packages/m"
                                         << "~/nowhere/vantamere/packages/m";
    }
    void placedThroughLinks() {
        QFETCH(QString, gameFolder);
        QFETCH(QString, userFolder);
        QFETCH(bool, userMode);
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QString, placed);
        QTemporaryDir dir;
        // The temporary folder may itself be reached through a link. Starting from its resolved
        // path keeps such a link out of the expected results.
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        // Only folders are created, never the map or demo, so placing must work without the file
        // itself. The folders come before the links because one link is made inside packages.
        for (const char *folder : {"real/games/vantamere/packages", "real/games/vantamere/data",
                                   "real/share/vantamere/packages", "real/elsewhere"})
            QVERIFY(QDir(root).mkpath(folder));
        QVERIFY(QFile::link(root + "/real/games", root + "/games"));
        QVERIFY(QFile::link(root + "/real/share", root + "/share"));
        QVERIFY(
            QFile::link(root + "/real/elsewhere", root + "/real/games/vantamere/packages/linked"));
        // Puts the real root in place of "~" in inputs and expectation alike. An empty expectation
        // has no "~" and stays empty, meaning refused.
        for (QString *text : {&gameFolder, &userFolder, &path, &placed})
            text->replace("~", root);
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root));

        const auto got =
            DocumentLocation::placedPath({kind, path}, gameFolder, userMode, userFolder);
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // later rows in a temporary folder that has been removed.
        QDir::setCurrent(saved);
        QCOMPARE(got.value_or(QString()), placed);
    }

    // What opening a file asks the game: the map's path or the demo's command, else nothing,
    // the misplaced told apart from what is simply not played.
    void playRequest_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("misplaced");
        const QString g = "/games/vantamere";
        QTest::newRow("map in packages") << g + "/packages/m.vmz" << g + "/packages/m" << false;
        // The expected command is taken from DemoRequest, so this row checks that it is passed on
        // and not how it is worded.
        QTest::newRow("demo in the game folder")
            << g + "/d.vdm" << DemoRequest::forPath(g + "/d") << false;
        // The demo is in an accepted folder, so it is not misplaced, yet no request is made for
        // it. The map below keeps its quote and is requested.
        QTest::newRow("demo whose path holds a quote") << g + "/a\"b.vdm"
                                                       << "" << false;
        QTest::newRow("map with a quote in its path")
            << g + "/packages/a\"b.vmz" << g + "/packages/a\"b" << false;
        QTest::newRow("misplaced map") << g + "/m.vmz"
                                       << "" << true;
        // Place is reported even where the quote alone would prevent a request: the same quote
        // inside the game folder gives misplaced false.
        QTest::newRow("misplaced demo with a quote") << "/elsewhere/a\"b.vdm"
                                                     << "" << true;
        QTest::newRow("no map or demo") << g + "/packages/notes.txt"
                                        << "" << false;
    }
    void playRequest() {
        QFETCH(QString, file);
        QFETCH(QString, request);
        QFETCH(bool, misplaced);
        const FileRoles::Table roles{{"vmz", "Editor"}, {"vdm", "Viewer"}};
        // With the mode off and no user folder, the game folder alone decides what is misplaced.
        const DocumentLocation::Opening opening =
            DocumentLocation::playRequest(roles, file, "/games/vantamere", false, std::nullopt);
        // No request and an empty one look the same here, which lets the rows write "" for none.
        QCOMPARE(opening.request.value_or(QString()), request);
        QCOMPARE(opening.misplaced, misplaced);
    }
};

QTEST_GUILESS_MAIN(DocumentLocationTest)
#include "tst_documentlocation.moc"
