// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Launcher.h"
#include "core/settings/PreferenceKeys.h"
#include "documents/JoinDialog.h"
#include "documents/JoinedServers.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/StartedLauncher.h"

namespace {

// Holds the joined servers, newest first. Tests write it directly to give the dialog a history.
const QString key = PreferenceKeys::recentServers;

// The Main page must be on show for the click to count. The dialog is looked up among the window's
// children, so null means that none was opened.
JoinDialog *openDialog(StartedLauncher &f) {
    f.control<QPushButton>("joinButton")->click();
    return outlets(f.launcher).window()->findChild<JoinDialog *>();
}

// The button's text has words before the address. The space put before the entry makes the whole
// address match, not just the end of a longer one. Hidden buttons are passed over, as a removed
// entry's may still exist for a moment.
QPushButton *entryButton(JoinDialog *dialog, const QString &entry) {
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isVisible() && button->text().endsWith(u' ' + entry))
            return button;
    return nullptr;
}

// Looks for the entry anywhere in the accessible name, so no address in a test's list may be part
// of another.
QToolButton *removeButton(JoinDialog *dialog, const QString &entry) {
    for (QToolButton *button : dialog->findChildren<QToolButton *>())
        if (button->isVisible() && button->accessibleName().contains(entry))
            return button;
    return nullptr;
}

// Without a record, or with a record of no arguments, this gives an empty string: value() returns
// a default for the index -1. The comparison then fails instead of crashing.
QString lastArgument(const StartedLauncher &f) {
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    return record ? record->arguments.value(record->arguments.size() - 1) : QString();
}

}  // namespace

class JoinServerTest : public QObject {
    Q_OBJECT
  private slots:
    void typedAddress_data();
    void typedAddress();
    void recentListedNewestFirstAndRemoved();
    void joinedOneMovesToTheTopAndIsKept();
    void byKeyboard();
};

void JoinServerTest::typedAddress_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("connectsTo");  // "" when it cannot be joined
    QTest::addColumn<QString>("note");        // the key of the line under the address
    // The port is accepted but not passed on: the game is told to connect to the host alone, while
    // the list keeps the address with its port.
    QTest::newRow("host and port") << "play.example.org:28785"
                                   << "play.example.org"
                                   << "JoinHostOnlyNote";
    QTest::newRow("host") << " 10.0.0.7 "
                          << "10.0.0.7"
                          << "JoinHostOnlyNote";
    // The address becomes part of a command string in which ";" separates commands, so "a;quit"
    // would add a command of its own.
    QTest::newRow("command in the host") << "a;quit"
                                         << ""
                                         << "JoinBadHostMesg";
    QTest::newRow("user part") << "me@play.example.org"
                               << ""
                               << "JoinBadHostMesg";
    QTest::newRow("bad port") << "play.example.org:x"
                              << ""
                              << "JoinBadPortMesg";
    QTest::newRow("IPv6 literal with a port") << "[::1]:28785"
                                              << ""
                                              << "JoinAddressLiteralMesg";
    // Without brackets the colons could be read as starting a port, yet the note must speak of the
    // literal and not of a bad port.
    QTest::newRow("IPv6 literal") << "fe80::1"
                                  << ""
                                  << "JoinAddressLiteralMesg";
    // An empty field cannot be joined either, but shows the ordinary note and no error.
    QTest::newRow("empty") << ""
                           << ""
                           << "JoinHostOnlyNote";
}

void JoinServerTest::typedAddress() {
    QFETCH(QString, typed);
    QFETCH(QString, connectsTo);
    QFETCH(QString, note);
    StartedLauncher f;
    QVERIFY(f.showMainPage());
    JoinDialog *dialog = openDialog(f);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Keys typed before the field has the focus might be lost.
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->addressField()->hasFocus(); }));
    QTest::keyClicks(dialog->addressField(), typed);
    QCOMPARE(dialog->joinButton()->isEnabled(), !connectsTo.isEmpty());
    QCOMPARE(dialog->addressNote()->text(), Bundle::main().localizedString(note));
    QCOMPARE(dialog->addressField()->accessibleDescription(), dialog->addressNote()->text());
    // Return is pressed in rows that cannot be joined too, since it must not get round the
    // disabled button.
    QTest::keyClick(dialog->addressField(), Qt::Key_Return);
    if (connectsTo.isEmpty()) {
        // Gives a game started by mistake time to write its record before its absence is checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));
        QVERIFY(outlets(f.launcher).owner<JoinedServers>()->entries().isEmpty());
        return;
    }
    QCOMPARE(lastArgument(f), "-xname \"Player\";connect " + connectsTo);
    QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries(), QStringList{typed.trimmed()});
}

void JoinServerTest::recentListedNewestFirstAndRemoved() {
    StartedLauncher f;
    // Six stored values, of which a number, a map and an address with a command in it must be
    // dropped. The other three keep their order.
    Preferences::standard().setObject(
        key, QVariantList{QStringLiteral("new.example"), 5, QStringLiteral("a;quit"),
                          QStringLiteral("mid.example:9"), QVariantMap{{"x", 1}},
                          QStringLiteral("old.example")});
    QVERIFY(f.showMainPage());
    JoinDialog *dialog = openDialog(f);
    QVERIFY(dialog);
    QCOMPARE(dialog->listed(), (QStringList{"new.example", "mid.example:9", "old.example"}));
    QVERIFY(entryButton(dialog, "mid.example:9"));

    QToolButton *remove = removeButton(dialog, "mid.example:9");
    QVERIFY(remove);
    remove->click();
    QCOMPARE(dialog->listed(), (QStringList{"new.example", "old.example"}));
    // The stored list must follow what the dialog shows, or the entry would be back the next time.
    QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries(),
             (QStringList{"new.example", "old.example"}));
    // Lets pending events run, so what the removal left for later is done before the buttons are
    // searched again.
    QTest::qWait(0);
    QVERIFY(!entryButton(dialog, "mid.example:9"));
    // Delete on an entry takes it off too.
    QPushButton *old = entryButton(dialog, "old.example");
    QVERIFY(old);
    old->setFocus();
    QTest::keyClick(old, Qt::Key_Delete);
    QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries(), QStringList{"new.example"});
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));
}

void JoinServerTest::joinedOneMovesToTheTopAndIsKept() {
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("s%1.example").arg(i);
    {
        StartedLauncher f;
        Preferences::standard().setObject(key, ten);
        QVERIFY(f.showMainPage());
        JoinDialog *dialog = openDialog(f);
        QVERIFY(dialog);
        entryButton(dialog, "s7.example")->click();
        QCOMPARE(lastArgument(f), QStringLiteral("-xname \"Player\";connect s7.example"));
        QStringList expected = ten;
        // s7 stands at index 6 and moves to 0, giving s7, s1 to s6, s8 to s10: still ten, with no
        // duplicate.
        expected.move(6, 0);
        QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries(), expected);
    }
    // An eleventh, joined from the desktop, pushes the oldest out; the list reads back from the
    // file as it was written.
    StartedLauncher f;
    // Starts again from the plain ten, so the join of s7 above has no part in the result.
    Preferences::standard().setObject(key, ten);
    f.launcher->getUrl(QStringLiteral("vantamere://eleven.example:4"));
    QCOMPARE(lastArgument(f), QStringLiteral("-xname \"Player\";connect eleven.example"));
    // Opens the preferences file anew, so the entries come from what was written and not from
    // memory.
    Preferences::setStandardFile(f.home.preferencesFile());
    // One new entry and the first nine of the old make ten again; s10, the oldest, is gone.
    QCOMPARE(outlets(f.launcher).owner<JoinedServers>()->entries(),
             QStringList{"eleven.example:4"} + ten.mid(0, 9));
}

// Tab and Space alone reach the dialog and join from its list.
void JoinServerTest::byKeyboard() {
    StartedLauncher f;
    // Stored as a single string instead of a list, which must still be read as one entry.
    Preferences::standard().setObject(key, QStringLiteral("only.example"));
    QVERIFY(f.showMainPage());
    auto *join = f.control<QPushButton>("joinButton");
    QCOMPARE(join->focusPolicy(), Qt::StrongFocus);
    join->setFocus();
    QTest::keyClick(join, Qt::Key_Space);
    auto *dialog = outlets(f.launcher).window()->findChild<JoinDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->addressField()->hasFocus(); }));
    QTest::keyClick(dialog->addressField(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), entryButton(dialog, "only.example"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), removeButton(dialog, "only.example"));
    // Goes back from the remove button to the entry, so that Space joins the server instead of
    // taking it off the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(lastArgument(f), QStringLiteral("-xname \"Player\";connect only.example"));
}

QTEST_MAIN(JoinServerTest)
#include "tst_joinserver.moc"
