// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/settings/StartUpSettings.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "support/TestSupport.h"

// Calls StartUpSettings::settle on a home laid out for each case and checks both of its results:
// what it leaves in the preferences and what it returns. One test varies whether the game folder
// has a configuration and whether a name is already stored; the other installs the game and looks
// at the version and the file roles. Each run makes its own TestHome and preferences file, so no
// state passes between cases.
class StartUpSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void settlesFromTheGameFolder_data();
    void settlesFromTheGameFolder();
    void versionAndFileRolesFromTheBundle();
};

void StartUpSettingsTest::settlesFromTheGameFolder_data() {
    QTest::addColumn<bool>("gameFolderThere");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("userFolderMode");
    QTest::addColumn<QString>("keyBound");

    // The game folder's configuration names the player and binds F12; the user folder's would
    // name them "User".
    QTest::newRow("writable game folder") << true << ""
                                          << "Config" << false << "F12";
    // A stored name wins over the configuration's, yet the key binding of that same file is still
    // read.
    QTest::newRow("stored name kept") << true << "Kept"
                                      << "Kept" << false << "F12";
    // Read before the switch: the user folder's configuration is not read on this start.
    QTest::newRow("missing game folder") << false << ""
                                         << "login" << true << "";
}

void StartUpSettingsTest::settlesFromTheGameFolder() {
    QFETCH(bool, gameFolderThere);
    QFETCH(QString, storedName);
    QFETCH(QString, name);
    QFETCH(bool, userFolderMode);
    QFETCH(QString, keyBound);

    TestHome home;
    // Without this file nothing but settle's last argument, "login", is left to supply the
    // expected name.
    if (gameFolderThere)
        QVERIFY(writeFile(home.gameFolder() + "/config.cfg",
                          "name \"Config\"\nbind F12 [ screenshot ]\n"));
    QVERIFY(writeFile(home.userFolder() + "/config.cfg", "name \"User\"\nbind F1 [ help ]\n"));
    Preferences prefs(home.path() + "/prefs.ini");
    // An empty storedName stands for no stored name, so the key is left absent rather than set to
    // an empty string.
    if (!storedName.isEmpty())
        prefs.setString("name", storedName);

    const StartUpSettings::Settled settled = StartUpSettings::settle(
        prefs, Bundle(home.bundlePath()), home.gameFolder(), home.userFolder(), "login");

    QCOMPARE(prefs.stringForKey("name"), std::optional<QString>(name));
    QCOMPARE(prefs.boolForKey("userdir"), userFolderMode);
    QStringList keys;
    for (const QVariant &record : settled.keyBindings)
        keys << record.toMap().value("key").toString();
    // The whole list is compared: an empty keyBound demands no bindings at all, and F1 from the
    // user folder fails every row.
    QCOMPARE(keys, keyBound.isEmpty() ? QStringList() : QStringList{keyBound});
}

void StartUpSettingsTest::versionAndFileRolesFromTheBundle() {
    TestHome home;
    home.installGame();
    const Bundle bundle(home.bundlePath());
    Preferences prefs(home.path() + "/prefs.ini");

    const StartUpSettings::Settled settled =
        StartUpSettings::settle(prefs, bundle, home.gameFolder(), home.userFolder(), "login");

    // The expected version is read from the same bundle, so a new version needs no change here.
    QCOMPARE(
        prefs.stringForKey("version"),
        std::optional<QString>(bundle.objectForInfoDictionaryKey("CFBundleVersion").toString()));
    QCOMPARE(settled.fileRoles.value("vdm"), QString("Viewer"));
    QVERIFY(!settled.fileRoles.value("vmz").isEmpty());
}

QTEST_GUILESS_MAIN(StartUpSettingsTest)
#include "tst_startupsettings.moc"
