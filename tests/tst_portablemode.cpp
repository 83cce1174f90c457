// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include <unistd.h>

#include "platform/storage/PortableFolder.h"
#include "support/LaunchRecord.h"
#include "support/TestSupport.h"

// Checks where a launcher keeps its settings, depending on a marker file beside its bundle. The
// decision is tested in three ways: by a direct call, by this same program's child mode under
// another user, and by running a copied bundle and looking at which folders it wrote. Each test
// builds its own tree in a temporary folder, so the marker and whatever stands at the settings
// folder's place are under its control.
class PortableModeTest : public QObject {
    Q_OBJECT
  private slots:
    // The marker beside the bundle asks for the folder beside it; one that cannot be written is
    // refused with the reason, and the usual folders stay.
    void decide_data() {
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("standing");  // what stands at the folder's place
        QTest::addColumn<bool>("portable");
        QTest::newRow("no marker") << false << "" << false;
        QTest::newRow("no marker, a folder there anyway") << false << "folder" << false;
        QTest::newRow("marker, folder made on the first write") << true << "" << true;
        QTest::newRow("marker, folder there") << true << "folder" << true;
        // The one row that must give a warning: the marker asks for the folder, but a plain file
        // holds its name.
        QTest::newRow("marker, a file where the folder would be") << true << "file" << false;
    }
    void decide() {
        QFETCH(bool, marker);
        QFETCH(QString, standing);
        QFETCH(bool, portable);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Blanks and a non-ASCII letter in the path check that the folder comes back unchanged, in
        // the decision and in the warning.
        const QString games = dir.path() + "/Spiele auf dem Stick ä";
        QVERIFY(QDir().mkpath(games + "/Launcher.app"));
        if (marker)
            QVERIFY(writeFile(games + "/portable", ""));
        const QString folder = games + "/launcher-settings";
        if (standing == "folder")
            QVERIFY(QDir().mkpath(folder));
        else if (standing == "file")
            QVERIFY(writeFile(folder, "not a folder"));

        const PortableFolder::Decision decision = PortableFolder::decide(games + "/Launcher.app");
        QCOMPARE(decision.folder, portable ? std::optional(folder) : std::nullopt);
        // A warning belongs to a refused marker alone; without a marker the usual folders are no
        // cause for one.
        QCOMPARE(!decision.warning.isEmpty(), marker && !portable);
        if (!decision.warning.isEmpty())
            QVERIFY2(decision.warning.contains(folder), qPrintable(decision.warning));
        // Deciding must leave the disk as it was: in the row where the folder is yet to be made,
        // it still does not exist here.
        QCOMPARE(QFileInfo(folder).isDir(), standing == "folder");
    }

    // A marker on a folder the user may not write (a read-only stick): the usual folders, with
    // the reason. Root writes anywhere, so the decision is taken by an unprivileged user.
    void readOnlyFolderAsUser() {
        QVERIFY2(::getuid() == 0, "needs root, to run the check as an unprivileged user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString stick = dir.path() + "/stick";
        QVERIFY(QDir().mkpath(stick + "/Launcher.app"));
        QVERIFY(writeFile(stick + "/portable", ""));
        // QTemporaryDir makes its folder for the owner alone. Without these bits the other user
        // could not even reach the stick, and the answer would not be about writing to it.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther));
        QProcess child;
        child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        startAsNobody(child, {"--decide", stick + "/Launcher.app"});
        QVERIFY(child.waitForFinished(20000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        // "none" is what main prints for a decision without a folder, and the warning follows the
        // colon. Only the start is compared, so the system's reason may follow.
        QVERIFY2(out.startsWith("none: portable mode: " + stick +
                                "/launcher-settings cannot be written"),
                 qPrintable(out));
    }

    // A launcher on a stick: what it writes at start-up and the client's log go beside its
    // bundle, nothing to the XDG folders. Without the marker, the XDG folders as ever.
    void launcherKeepsItsSettingsBesideTheBundle_data() {
        QTest::addColumn<bool>("marker");
        QTest::newRow("portable") << true;
        QTest::newRow("not portable") << false;
    }
    void launcherKeepsItsSettingsBesideTheBundle() {
        QFETCH(bool, marker);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString stick = dir.path() + "/stick";
        // The bundle is copied because the marker and the settings folder have to stand beside it.
        QVERIFY(copyTree(LAUNCHER_BUNDLE, stick + "/Launcher.app"));
        QVERIFY(copyTree(STANDIN_GAME_APP, stick + "/vantamere/vantamere.app"));
        QVERIFY(writeFile(stick + "/vantamere/packages/arena.vmz", ""));
        if (marker)
            QVERIFY(writeFile(stick + "/portable", ""));
        const QString home = dir.path() + "/home";
        QVERIFY(QDir().mkpath(home + "/run"));
        // The XDG rules want the runtime folder open to its owner only.
        QVERIFY(QFile::setPermissions(home + "/run",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All the usual folders move below the temporary home, so the test leaves the real ones
        // alone and knows where the files of the row without a marker must appear.
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_STATE_HOME", home + "/state");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("VANTAMERE_GAME_DIR");
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(stick + "/Launcher.app/Contents/MacOS/launcher",
                       {stick + "/vantamere/packages/arena.vmz"});
        QVERIFY(launcher.waitForStarted());
        QVERIFY(LaunchRecord::waitFor(stick + "/vantamere", 20000));
        // waitForFinished returns false for a process that has already ended, so that state is
        // asked for first.
        QVERIFY(launcher.state() == QProcess::NotRunning || launcher.waitForFinished(20000));

        const QString settings = stick + "/launcher-settings";
        const QString ini =
            marker ? settings + "/launcher.ini" : home + "/config/vantamere/launcher.ini";
        const QString clientLogs =
            marker ? settings + "/state/client-logs" : home + "/state/vantamere/client-logs";
        QFile file(ini);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(ini));
        QVERIFY(file.readAll().contains("version="));
        QCOMPARE(QDir(clientLogs).entryList(QDir::Files).size(), 1);
        // These three checks mirror each other: the settings are in one place and the other place
        // was never created, which also catches a launcher that writes to both.
        QCOMPARE(QFileInfo::exists(settings), marker);
        QCOMPARE(QFileInfo::exists(home + "/config/vantamere"), !marker);
        QCOMPARE(QFileInfo::exists(home + "/state/vantamere"), !marker);
    }
};

// The child mode comes before the application object and Qt Test, which would take --decide for an
// option of its own. It returns 0 whatever the decision, so the parent has to read the output; a
// folder is printed as its path, a refusal as "none".
int main(int argc, char *argv[]) {
    // The child mode: the decision for a bundle, as the user this runs as.
    if (argc == 3 && qstrcmp(argv[1], "--decide") == 0) {
        const auto decision = PortableFolder::decide(QString::fromLocal8Bit(argv[2]));
        std::printf("%s: %s\n", decision.folder ? qPrintable(*decision.folder) : "none",
                    qPrintable(decision.warning));
        return 0;
    }
    QCoreApplication app(argc, argv);
    PortableModeTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_portablemode.moc"
