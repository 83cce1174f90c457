// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/documents/PackageFolder.h"
#include "support/FakeWorkspace.h"

// Runs PackageFolder::open against a FakeWorkspace, then checks which path the workspace was asked
// to open and which folders exist on disk afterwards.
class PackageFolderTest : public QObject {
    Q_OBJECT
  private slots:
    // The folder opened for the player's documents, and the user folder made when it is missing.
    void opensTheFolderInUse_data() {
        QTest::addColumn<bool>("userFolderMode");
        QTest::addColumn<bool>("hasUserFolder");
        QTest::addColumn<QString>("opened");
        QTest::newRow("game folder") << false << true << "game";
        QTest::newRow("user folder, made") << true << true << "user";
        // User folder mode with no user folder opens nothing; it does not fall back to the game
        // folder.
        QTest::newRow("no user folder") << true << false << "";
    }
    void opensTheFolderInUse() {
        QFETCH(bool, userFolderMode);
        QFETCH(bool, hasUserFolder);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString game = dir.filePath("game");
        const QString user = dir.filePath("user");
        FakeWorkspace workspace;
        PackageFolder::open(workspace, userFolderMode, game,
                            hasUserFolder ? std::optional(user) : std::nullopt);
        // The whole list is compared, so a second open would fail as well. An empty `opened` means
        // that no open was asked for.
        QCOMPARE(workspace.opened,
                 opened.isEmpty() ? QStringList() : QStringList{dir.filePath(opened)});
        // Game mode leaves the user folder unmade even when its path is passed in.
        QCOMPARE(QFileInfo(user).isDir(), userFolderMode && hasUserFolder);
        // The game folder is the player's: opening it makes nothing.
        QVERIFY(!QFileInfo::exists(game));
    }
};

QTEST_GUILESS_MAIN(PackageFolderTest)
#include "tst_packagefolder.moc"
