// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/VersionUpgrade.h"
#include "platform/storage/Preferences.h"
#include "support/TestSupport.h"

namespace {

// Checks that a version change renames the user's init.cfg and config.cfg to names ending in
// ".from-" and the stored version, and then stores the new version. Each test prepares a
// preferences file and a user folder inside a temporary directory, calls VersionUpgrade::check()
// and compares the folder listing, file contents and stored version. Expected log messages are
// announced before the call, because Qt Test fails a test whose announced message never comes.
// This helper returns "<missing>" for a file that cannot be opened, which keeps it apart from an
// empty one.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sorted by name and including hidden entries, so comparing the whole list also catches files that
// should not be there.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

}  // namespace

class VersionUpgradeTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        QVERIFY(dir.isValid());
        user = dir.path() + "/user";
        QVERIFY(QDir().mkpath(user));
        // The preferences file sits beside the user folder, not in it, and so stays out of the
        // listings of that folder.
        prefs = std::make_unique<Preferences>(dir.path() + "/prefs.ini");
    }
    // The temporary directory is a member shared by all tests, so it is emptied and made again
    // under the same path. The preferences are released before their file is removed.
    void cleanup() {
        prefs.reset();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void firstStartMovesBothFilesAsideAsUnknown() {
        QVERIFY(writeFile(user + "/init.cfg", "init"));
        QVERIFY(writeFile(user + "/config.cfg", "config"));
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        const auto outcome = VersionUpgrade::check(*prefs, "1.0", user);
        QVERIFY(outcome.upgraded);
        // With no version stored yet, the suffix is "unknown".
        QCOMPARE(entries(user), QStringList({"config.cfg.from-unknown", "init.cfg.from-unknown"}));
        QCOMPARE(readFile(user + "/init.cfg.from-unknown"), QByteArray("init"));
        QCOMPARE(readFile(user + "/config.cfg.from-unknown"), QByteArray("config"));
        QCOMPARE(prefs->stringForKey("version"), std::optional<QString>("1.0"));
    }

    // No message is announced here, as nothing should be upgraded.
    void unchangedVersionTouchesNothing() {
        prefs->setString("version", "1.0");
        QVERIFY(writeFile(user + "/config.cfg", "config"));
        const auto outcome = VersionUpgrade::check(*prefs, "1.0", user);
        QVERIFY(!outcome.upgraded);
        QCOMPARE(entries(user), QStringList({"config.cfg"}));
        QCOMPARE(prefs->stringForKey("version"), std::optional<QString>("1.0"));
    }

    // Three upgrades from the same stored version (a player going back and forth) keep all
    // three copies of each file.
    void repeatedUpgradesNeverOverwriteAnEarlierCopy() {
        for (const QByteArray generation : {"first", "second", "third"}) {
            // Set again in each round, because check() stores "1.0" and a second call would then
            // find nothing to upgrade.
            prefs->setString("version", "0.9");
            QVERIFY(writeFile(user + "/config.cfg", generation));
            QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
            VersionUpgrade::check(*prefs, "1.0", user);
        }
        // The first copy takes the plain name, and later ones add ~2 and ~3 because the names
        // before them are taken.
        QCOMPARE(entries(user), QStringList({"config.cfg.from-0.9", "config.cfg.from-0.9~2",
                                             "config.cfg.from-0.9~3"}));
        QCOMPARE(readFile(user + "/config.cfg.from-0.9"), QByteArray("first"));
        QCOMPARE(readFile(user + "/config.cfg.from-0.9~3"), QByteArray("third"));
    }

    void storedVersionCannotSteerTheFileName_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("aside");
        // Each slash becomes an underscore while the dots stay, so "../../evil" ends up as
        // ".._.._evil", a single file name.
        QTest::newRow("path separators") << QVariant("../../evil") << "config.cfg.from-.._.._evil";
        QTest::newRow("empty") << QVariant("") << "config.cfg.from-unknown";
        // A list has no text form, so it counts as unknown, whereas the number 3 in the next row
        // is read as "3".
        QTest::newRow("not text") << QVariant(QStringList{"a", "b"}) << "config.cfg.from-unknown";
        QTest::newRow("number") << QVariant(3) << "config.cfg.from-3";
    }
    void storedVersionCannotSteerTheFileName() {
        QFETCH(QVariant, stored);
        QFETCH(QString, aside);
        prefs->setObject("version", stored);
        QVERIFY(writeFile(user + "/config.cfg", "config"));
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        VersionUpgrade::check(*prefs, "1.0", user);
        QCOMPARE(entries(user), QStringList({aside}));
        // Lists the parent folder as well, to show that nothing was moved out of the user folder.
        QCOMPARE(entries(dir.path()), QStringList({"prefs.ini", "prefs.ini.lock", "user"}));
    }

    void noUserFolderStillLogsAndStores() {
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        // Without a user folder there are no files to move, yet the upgrade still counts and the
        // version is stored.
        QVERIFY(VersionUpgrade::check(*prefs, "2.0", std::nullopt).upgraded);
        QCOMPARE(prefs->stringForKey("version"), std::optional<QString>("2.0"));
    }

    // A folder or a dangling link at the name is moved aside too, never into or through.
    void oddEntriesAtTheNameAreMovedWhole() {
        QVERIFY(QDir().mkpath(user + "/config.cfg/inner"));
        // The link's target does not exist, so a check that follows links would report nothing at
        // this name and leave the link behind.
        QVERIFY(QFile::link(dir.path() + "/nowhere", user + "/init.cfg"));
        QTest::ignoreMessage(QtInfoMsg, "Upgraded Version...");
        const auto outcome = VersionUpgrade::check(*prefs, "1.0", user);
        QCOMPARE(outcome.movedAside.size(), 2);
        QVERIFY(QFileInfo(user + "/config.cfg.from-unknown/inner").isDir());
        // isSymLink() looks at the entry itself, which shows that the link was renamed and not
        // followed.
        QVERIFY(QFileInfo(user + "/init.cfg.from-unknown").isSymLink());
    }

    // The store cannot be written (a file stands where its folder must be, which stops root
    // too): no file moves, the cause is printed, and the next start tries again.
    void unrecordableVersionMovesNothing() {
        QVERIFY(writeFile(dir.path() + "/blocked", "a file, not a folder"));
        Preferences unwritable(dir.path() + "/blocked/prefs.ini");
        QVERIFY(writeFile(user + "/config.cfg", "config"));
        // Two warnings are expected, one from the preferences and one from the upgrade. The second
        // pattern ends in \w, so some reason must follow the folder's name.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Preferences not saved"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "Version 1.0 could not be recorded.*: cannot make the folder .*/blocked: \\w"));
        const auto outcome = VersionUpgrade::check(unwritable, "1.0", user);
        QVERIFY(!outcome.upgraded);
        QVERIFY(outcome.movedAside.isEmpty());
        // The file keeps its name because the version was not recorded; had it moved, the next
        // start would see the old version and upgrade again.
        QCOMPARE(entries(user), QStringList({"config.cfg"}));
    }

  private:
    QTemporaryDir dir;
    QString user;
    // Declared after the directory, so it is destroyed before the directory is removed.
    std::unique_ptr<Preferences> prefs;
};

QTEST_GUILESS_MAIN(VersionUpgradeTest)
#include "tst_versionupgrade.moc"
