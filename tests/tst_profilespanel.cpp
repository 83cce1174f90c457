// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <unistd.h>

#include "Launcher.h"
#include "core/profiles/ProfileDesktopEntry.h"
#include "core/profiles/ProfileStore.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Translations.h"
#include "platform/storage/Preferences.h"
#include "play/CommandDisplays.h"
#include "profiles/ProfileNameDialog.h"
#include "profiles/ProfilesPanel.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/LocaleEnvironment.h"
#include "support/StartedLauncher.h"
#include "support/TestSupport.h"

namespace {

using Fixture = StartedLauncher;

// Tests read two things from this pop-up: its text, which carries the mark "(changed)" while edits
// are unsaved, and its index, which is 0 for Default.
QComboBox *popup(const Fixture &f) {
    return f.control<QComboBox>("profiles");
}

// The name must be the action's object name below view1(): findChild gives null for any other, and
// the callers here use the result without a check.
QAction *action(const Fixture &f, const char *name) {
    return outlets(f.launcher).view1()->findChild<QAction *>(QLatin1String(name));
}

// The name dialog on show, after the action that opens it.
ProfileNameDialog *nameDialog(const Fixture &f) {
    // findChildren returns hidden dialogs too, so the visibility check keeps a dialog closed
    // earlier from being taken for the one just opened.
    for (ProfileNameDialog *d : outlets(f.launcher).window()->findChildren<ProfileNameDialog *>())
        if (d->isVisible())
            return d;
    // Null means the action opened no dialog; callers check for it before they touch the name
    // field.
    return nullptr;
}

// The button is found by its standard role, not its text, so this also works in tests that run in
// German.
QPushButton *okButton(ProfileNameDialog *dialog) {
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// Save As… through the Manage menu and its dialog.
bool saveAs(const Fixture &f, const QString &name) {
    // The dialog has to be open when trigger() returns, without a blocking event loop of its own,
    // because the lookup on the next line follows at once.
    action(f, "saveProfileAsAction")->trigger();
    ProfileNameDialog *dialog = nameDialog(f);
    if (!dialog)
        return false;
    dialog->nameField()->setText(name);
    // A disabled OK means the name was refused. The dialog then stays open, and it is up to the
    // caller to deal with it.
    if (!okButton(dialog)->isEnabled())
        return false;
    okButton(dialog)->click();
    // A dialog that has closed is the sign that the name was accepted.
    return !dialog->isVisible();
}

// Chooses a profile from the pop-up as the player does.
bool chooseFromPopup(const Fixture &f, const QString &name) {
    QComboBox *box = popup(f);
    // The search goes by item data, not by the text shown, so a profile is found even while its
    // entry reads "Laptop (changed)". Default is asked for with QString().
    const int index = box->findData(name);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    // Qt emits activated() only for a choice the user makes, not for setCurrentIndex(), so it is
    // emitted by hand. With the index alone changed, code that listens for the player's choice
    // would not run.
    emit box->activated(index);
    return true;
}

// A launcher that starts a client ends: the next start is another launcher on the same home.
void restart(Fixture &f) {
    // The services are taken out before the launcher that hands them over is destroyed; the next
    // launcher is built with them.
    const LauncherServices services = f.launcher->services();
    // The old launcher goes first. With the assignment alone, make_unique would build the new one
    // while the old one still lived, and two launchers would share one home.
    f.launcher.reset();
    f.launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
    f.launcher->awakeFromNib();
}

std::optional<LaunchRecord> play(Fixture &f) {
    // The record of an earlier start is removed first; otherwise waitFor could return it at once
    // and the test would check the wrong start.
    QFile::remove(LaunchRecord::fileIn(f.home.gameFolder()));
    f.launcher->playAction(nullptr);
    return LaunchRecord::waitFor(f.home.gameFolder());
}

// Gives the exit code and standard error of a command run by /bin/sh. The code is -1 when the
// shell does not start, takes longer than 15 seconds or crashes, so none of these can pass for
// success.
std::pair<int, QString> runInShell(const QString &command, const QString &folder) {
    QProcess sh;
    sh.setWorkingDirectory(folder);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!sh.waitForFinished(15000))
        return {-1, QString()};
    // After a crash exitCode() has no valid value, hence the look at exitStatus() first.
    return {sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1,
            QString::fromUtf8(sh.readAllStandardError())};
}

// Sets variables for one test and puts them back after it.
class Variables {
  public:
    // A value of nullopt unsets the variable. Give each name once: with {X, a} and {X, b} the
    // second entry saves "a" as the old value, and since the destructor goes through the list in
    // the same order, X would end as "a".
    explicit Variables(const QList<std::pair<QByteArray, std::optional<QByteArray>>> &set) {
        for (const auto &[name, value] : set) {
            // The old state is read before the variable is changed. qgetenv() returns an empty
            // array both for an unset variable and for an empty one, so whether it was set is kept
            // beside it.
            saved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name)});
            value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
        }
    }
    ~Variables() {
        for (const Saved &s : saved)
            s.set ? qputenv(s.name.constData(), s.value) : qunsetenv(s.name.constData());
    }

  private:
    struct Saved {
        QByteArray name, value;
        bool set;
    };
    QList<Saved> saved;
};

}  // namespace

// Qt Test runs each slot as a test, and a slot ending in _data supplies the rows for the test of
// the same name. The tests work a launcher from a Fixture through its controls, with alerts
// collected in f.alerts to be inspected and answered, and judge a start by the LaunchRecord found
// in the game folder. The last test instead runs the built launcher as a process of its own.
// Anything that must hold while the launcher is built, such as language or environment, is
// declared before the Fixture.
class ProfilesPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void twoProfilesStartTheirOwnVectors();
    void changesAreMarkedKeptOrDropped();
    void defaultIsChosenByItsName();
    void wrapperAndEnvironmentReachTheGameAsShown();
    void notesAreShownWhole_data();
    void notesAreShownWhole();
    void wrapperThatCannotRun_data();
    void wrapperThatCannotRun();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void resolutionThisScreenLacks();
    void menuEntryFollowsTheProfile();
    void menuFolderThatCannotBeWritten();
    void menuEntryThatCannotBeRemoved_data();
    void menuEntryThatCannotBeRemoved();
    void profileAndPlayFromTheLauncherArguments_data();
    void profileAndPlayFromTheLauncherArguments();
};

// Two profiles get settings that differ in every value checked, so the arguments of a start show
// which profile was used. The choice is made in turn through the pop-up, across a restart and by
// name.
void ProfilesPanelTest::twoProfilesStartTheirOwnVectors() {
    Fixture f;
    Preferences &prefs = Preferences::standard();
    prefs.setInteger(QStringLiteral("fullscreen"), 0);
    prefs.setInteger(QStringLiteral("resolution"), 1);
    prefs.setString(QStringLiteral("name"), QStringLiteral("Sam"));
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop"));

    // Saving made Laptop the chosen profile, so these edits count as unsaved changes to it. Save
    // As then puts them under Desk and leaves Laptop as it was saved, which the first start below
    // proves.
    prefs.setInteger(QStringLiteral("fullscreen"), 1);
    prefs.setInteger(QStringLiteral("resolution"), 0);
    prefs.setString(QStringLiteral("name"), QStringLiteral("Sam at the desk"));
    prefs.setString(QStringLiteral("advancedOptions"), QStringLiteral("-k"));
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop (changed)"));
    QVERIFY(saveAs(f, QStringLiteral("Desk")));

    QVERIFY(chooseFromPopup(f, QStringLiteral("Laptop")));
    // Resolution 1 comes out as -w800 -h600 and fullscreen 0 as -t. Desk, with resolution 0 and
    // fullscreen 1, gives -w1024 -h768 and no -t. The name is one argument together with its
    // option and its quotes.
    const QStringList laptop{"-w800", "-h600", "-z32", "-t", "-a0", "-f0", "-xname \"Sam\""};
    std::optional<LaunchRecord> record = play(f);
    QVERIFY(record);
    QCOMPARE(record->arguments, laptop);

    // The chosen profile is kept across starts.
    restart(f);
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop"));
    QCOMPARE(f.launcher->profilesPanel()->names(), (QStringList{"Laptop", "Desk"}));
    QVERIFY(chooseFromPopup(f, QStringLiteral("Desk")));
    record = play(f);
    QVERIFY(record);
    QCOMPARE(record->arguments, (QStringList{"-w1024", "-h768", "-z32", "-a0", "-f0",
                                             "-xname \"Sam at the desk\"", "-k"}));

    // Through the interface others play with: by name, in any case.
    restart(f);
    // This start does not go through play(), so the old record has to be removed here.
    QFile::remove(LaunchRecord::fileIn(f.home.gameFolder()));
    QVERIFY(f.launcher->playProfile(QStringLiteral("LAPTOP")));
    record = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(record);
    QCOMPARE(record->arguments, laptop);
    restart(f);
    // An unknown name is reported by the return value.
    QVERIFY(!f.launcher->playProfile(QStringLiteral("Nowhere")));
}

void ProfilesPanelTest::changesAreMarkedKeptOrDropped() {
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // Set before any profile exists and compared again after several switches, to show that
    // choosing a profile leaves the password alone.
    prefs.setString(QStringLiteral("server_password"), QStringLiteral("secret"));
    prefs.setInteger(QStringLiteral("fsaa"), 2);
    const QString defaultName = prefs.stringForKey(QStringLiteral("name")).value_or("");
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    // Edited while Laptop is chosen but saved as Desk: from here Laptop holds 2 and Desk holds 4,
    // and the value of fsaa tells which one is loaded.
    prefs.setInteger(QStringLiteral("fsaa"), 4);
    QVERIFY(saveAs(f, QStringLiteral("Desk")));
    auto *save = f.control<QPushButton>("saveProfileButton");

    QVERIFY(chooseFromPopup(f, QStringLiteral("Laptop")));
    QCOMPARE(prefs.integerForKey(QStringLiteral("fsaa")), 2);
    QVERIFY(!save->isEnabled());
    // 8 belongs to neither profile, so if it shows up after a switch, the unsaved change was not
    // dropped.
    prefs.setInteger(QStringLiteral("fsaa"), 8);
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop (changed)"));
    QVERIFY(save->isEnabled());

    // Another one is chosen without a question, and the change goes.
    QVERIFY(chooseFromPopup(f, QStringLiteral("Desk")));

    QVERIFY(f.alerts->shown.isEmpty());
    QCOMPARE(prefs.integerForKey(QStringLiteral("fsaa")), 4);
    QVERIFY(chooseFromPopup(f, QStringLiteral("Laptop")));
    QCOMPARE(prefs.integerForKey(QStringLiteral("fsaa")), 2);

    // Save keeps it.
    f.control<QLineEdit>("runThrough")->setText(QStringLiteral("gamemoderun"));
    // setText() does not emit editingFinished(); Qt does so on Return or when the field loses
    // focus. The test emits it to end the edit as a player would.
    emit f.control<QLineEdit>("runThrough")->editingFinished();
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop (changed)"));
    save->click();
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Laptop"));
    QVERIFY(!save->isEnabled());
    QVERIFY(chooseFromPopup(f, QStringLiteral("Desk")));
    // Desk was saved before a wrapper was typed, so choosing it has to overwrite "gamemoderun"
    // with an empty text. Comparing with an optional that holds "" also demands that the key is
    // present.
    QCOMPARE(prefs.stringForKey(QStringLiteral("runThrough")), std::optional<QString>(""));
    QVERIFY(chooseFromPopup(f, QStringLiteral("Laptop")));
    QCOMPARE(prefs.stringForKey(QStringLiteral("runThrough")),
             std::optional<QString>("gamemoderun"));

    // Default is what was set before the first profile was chosen; nothing else is touched.
    prefs.setString(QStringLiteral("name"), QStringLiteral("Laptop name"));
    // The name typed just before was not saved, so it has to give way to the name read at the
    // start of the test.
    QVERIFY(chooseFromPopup(f, QString()));
    QCOMPARE(popup(f)->currentIndex(), 0);
    // fsaa was already 2 when Laptop, the first profile, was saved, so 2 is what Default returns
    // to.
    QCOMPARE(prefs.integerForKey(QStringLiteral("fsaa")), 2);
    QCOMPARE(prefs.stringForKey(QStringLiteral("name")), std::optional<QString>(defaultName));
    QCOMPARE(prefs.stringForKey(QStringLiteral("server_password")),
             std::optional<QString>("secret"));

    // Deleting the chosen profile, once confirmed, goes back to Default.
    QVERIFY(chooseFromPopup(f, QStringLiteral("Laptop")));
    action(f, "deleteProfileAction")->trigger();
    QCOMPARE(f.alerts->shown.size(), 1);
    // An answer of 0 declines and 1 confirms, so after the first alert both profiles must still be
    // there.
    f.alerts->shown.first().didEnd(0);
    QCOMPARE(f.launcher->profilesPanel()->names(), (QStringList{"Laptop", "Desk"}));
    action(f, "deleteProfileAction")->trigger();
    // Answered alerts stay in the list, so the second question is the last one, not the first.
    f.alerts->shown.last().didEnd(1);
    QCOMPARE(f.launcher->profilesPanel()->names(), (QStringList{"Desk"}));
    QCOMPARE(popup(f)->currentIndex(), 0);
    QCOMPARE(prefs.integerForKey(QStringLiteral("fsaa")), 2);
    // With Default chosen there is nothing to delete.
    QVERIFY(!action(f, "deleteProfileAction")->isEnabled());
}

// Default is a profile of the pop-up like the others: asked for by its name (--profile Default),
// in any case or in the language shown, it is chosen.
void ProfilesPanelTest::defaultIsChosenByItsName() {
    // Language and translations are set up before the fixture, so they are in place while the
    // launcher is built, and they outlive it because locals are destroyed in reverse order.
    LocaleEnvironment locale({{"LANGUAGE", "de"}});
    const Translations translations(Bundle(QStringLiteral(LAUNCHER_BUNDLE)));
    Fixture f;
    Preferences &prefs = Preferences::standard();
    prefs.setString(QStringLiteral("name"), QStringLiteral("Mine"));
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    // Laptop is saved again with the name "Lap" while Default keeps "Mine", so the name alone
    // shows which of the two is loaded.
    prefs.setString(QStringLiteral("name"), QStringLiteral("Lap"));
    f.control<QPushButton>("saveProfileButton")->click();
    ProfilesPanel *panel = f.launcher->profilesPanel();
    // The first spelling checks that surrounding blanks and case are ignored, the second that the
    // German name works, in lower case.
    for (const QString &name : {QStringLiteral(" DEFAULT "), QStringLiteral("standard")}) {
        // Each round starts from Laptop; otherwise the second would find Default chosen already
        // and prove nothing.
        QVERIFY(panel->choose(QStringLiteral("Laptop")));
        QCOMPARE(prefs.stringForKey(QStringLiteral("name")), std::optional<QString>("Lap"));
        QVERIFY2(panel->choose(name), qPrintable(name));
        // For Default, chosen() holds nothing.
        QVERIFY(!panel->chosen());
        QCOMPARE(popup(f)->currentIndex(), 0);
        QCOMPARE(prefs.stringForKey(QStringLiteral("name")), std::optional<QString>("Mine"));
    }
    QVERIFY(!panel->choose(QStringLiteral("Nowhere")));
}

void ProfilesPanelTest::wrapperAndEnvironmentReachTheGameAsShown() {
    // These stand for the environment the launcher itself is started in. LC_ALL and DRI_PRIME are
    // expected to reach the game, NOT_ON_THE_LIST is not, and SDL_SINGLEDISPLAY has to arrive as 1
    // in spite of the 0 here.
    const Variables variables({{"LC_ALL", "de_DE.UTF-8"},
                               {"DRI_PRIME", "1"},
                               {"NOT_ON_THE_LIST", "leaked"},
                               {"SDL_SINGLEDISPLAY", "0"}});
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // env serves as the wrapper because its effect can be read in the game's environment. The
    // quoted word shows that a value with a blank stays one argument.
    prefs.setString(QStringLiteral("runThrough"), QStringLiteral("env WRAPPED=1 'SPACED=a b'"));
    // The first line has to arrive letter for letter, with neither the apostrophe nor $HOME
    // treated as shell syntax. The second names a variable the player cannot override, and the
    // third is no assignment; the note must mention both, the latter by its line number.
    prefs.setString(QStringLiteral("environment"),
                    QStringLiteral("EXTRA=it's $HOME\nSDL_SINGLEDISPLAY=0\nbad line"));
    auto *note = f.control<QLabel>("environmentNote");
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().contains(QStringLiteral("SDL_SINGLEDISPLAY")), qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("Line 3")), qPrintable(note->text()));

    const QString command = outlets(f.launcher).commandDisplay()->toPlainText();
    QCOMPARE(command, outlets(f.launcher).owner<CommandDisplays>()->clientCommand());
    // The command shown to the player is run by a real shell, as if pasted into a terminal. It
    // starts from the home folder, and the working directory compared at the end must match from
    // there too.
    const auto [code, errors] = runInShell(command, f.home.path());
    QVERIFY2(code == 0, qPrintable(errors));
    // This has to be read before play(), which deletes the record. There is no need to wait, as
    // the shell has already finished.
    const std::optional<LaunchRecord> pasted = LaunchRecord::read(f.home.gameFolder());
    QVERIFY(pasted);

    const std::optional<LaunchRecord> played = play(f);
    QVERIFY(played);
    // A start that succeeds ends the launcher, once and without an alert.
    QCOMPARE(f.terminations, 1);
    QVERIFY(f.alerts->shown.isEmpty());
    QCOMPARE(played->argv0, f.home.gameFolder() + "/vantamere.app/Contents/MacOS/vantamere");
    QCOMPARE(played->arguments,
             (QStringList{"-w1024", "-h768", "-z32", "-a0", "-f0", "-xname \"Player\""}));
    const QList<QByteArray> &env = played->environment;
    // A count of exactly 1 catches a missing entry as well as one passed twice.
    for (const QByteArray &entry :
         {QByteArray("WRAPPED=1"), QByteArray("SPACED=a b"), QByteArray("EXTRA=it's $HOME"),
          QByteArray("LC_ALL=de_DE.UTF-8"), QByteArray("DRI_PRIME=1"),
          QByteArray("SDL_SINGLEDISPLAY=1"), "PATH=" + qgetenv("PATH")})
        QVERIFY2(env.count(entry) == 1, entry.constData());
    // The count above compares whole entries, so it would miss a second SDL_SINGLEDISPLAY with
    // another value; this loop looks for it by its beginning.
    for (const QByteArray &entry : env) {
        QVERIFY2(!entry.startsWith("NOT_ON_THE_LIST="), entry.constData());
        QVERIFY2(!entry.startsWith("SDL_SINGLEDISPLAY=0"), entry.constData());
    }

    QCOMPARE(pasted->argv0, played->argv0);
    QCOMPARE(pasted->arguments, played->arguments);
    // The lists must agree in order as well as in content, so a start from the shown command and
    // one from the button cannot be told apart.
    QCOMPARE(pasted->environment, played->environment);
    QCOMPARE(pasted->workingDirectory, played->workingDirectory);
}

// The reason quotes the name of Default in the language shown, with that language's quotation
// marks, so each row carries its own beginning.
void ProfilesPanelTest::notesAreShownWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");  // the start of the reason under the name
    QTest::newRow("English") << "en" << QString::fromUtf8("“Default” is");
    QTest::newRow("German") << "de" << QString::fromUtf8("„Standard“ ist");
}

// What is said beside Run through and Environment, several lines of it, is never cut by the
// page; neither is the reason under a profile name that cannot be taken.
void ProfilesPanelTest::notesAreShownWhole() {
    QFETCH(QString, language);
    QFETCH(QString, said);
    LocaleEnvironment locale({{"LANGUAGE", language}});
    // The built bundle's: the fixture's copy is made with the launcher.
    const Translations translations(Bundle(QStringLiteral(LAUNCHER_BUNDLE)));
    Fixture f;
    Preferences &prefs = Preferences::standard();
    prefs.setString(QStringLiteral("environment"),
                    QStringLiteral("A=1\nSDL_SINGLEDISPLAY=0\nbad line\n=x\nTWO WORDS=1"));
    // The page has to be on show: isVisible() is false for a label in a hidden window, and its
    // size would not yet come from the layout.
    QVERIFY(f.showMainPage());
    f.control<QLineEdit>("runThrough")->setText(QStringLiteral("gamemoderun | tee log"));
    // heightForWidth() gives the height the wrapped text needs at the label's present width. A
    // label lower than that has lines cut off.
    const auto whole = [](const QLabel *label) {
        return label->isVisible() && label->height() >= label->heightForWidth(label->width());
    };
    for (const char *name : {"runThroughNote", "environmentNote"}) {
        const QLabel *note = f.control<QLabel>(name);
        // The layout takes new text into account only as events are handled, so the check is
        // repeated until it holds or times out. The message gives the measurements for a failure.
        QTRY_VERIFY2(whole(note), qPrintable(QStringLiteral("%1: %2 high for %3 wide, needs %4")
                                                 .arg(name)
                                                 .arg(note->height())
                                                 .arg(note->width())
                                                 .arg(note->heightForWidth(note->width()))));
    }

    action(f, "saveProfileAsAction")->trigger();
    ProfileNameDialog *dialog = nameDialog(f);
    QVERIFY(dialog);
    // The typed name is "default" in both rows, so in German the English name is refused too.
    dialog->nameField()->setText(QStringLiteral("default"));
    const QLabel *reason = dialog->findChild<QLabel *>("profileNameReason");
    QVERIFY2(reason->text().startsWith(said), qPrintable(reason->text()));
    QTRY_VERIFY2(whole(reason), qPrintable(reason->text()));
    dialog->reject();
}

// In wrapper, named and noted, ~ stands for the fixture's home, which is not known until the test
// runs. The alert and the note may name different things: with PATH unset the alert names the
// wrapper and the note names PATH.
void ProfilesPanelTest::wrapperThatCannotRun_data() {
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<bool>("pathSet");
    QTest::addColumn<QString>("named");  // in the alert
    QTest::addColumn<QString>("noted");  // beside the field
    QTest::newRow("missing") << "no-such-wrapper-here --x" << true << "no-such-wrapper-here"
                             << "no-such-wrapper-here";
    QTest::newRow("a folder") << "~/folder" << true << "~/folder"
                              << "~/folder";
    QTest::newRow("not executable") << "~/plain" << true << "~/plain"
                                    << "~/plain";
    QTest::newRow("PATH unset") << "gamemoderun" << false << "gamemoderun"
                                << "PATH";
    QTest::newRow("unclosed quote") << "env 'A=1" << true << "env 'A=1"
                                    << "(')";
}

void ProfilesPanelTest::wrapperThatCannotRun() {
    QFETCH(QString, wrapper);
    QFETCH(bool, pathSet);
    QFETCH(QString, named);
    QFETCH(QString, noted);
    Fixture f;
    QVERIFY(QDir().mkpath(f.home.path() + "/folder"));
    QVERIFY(writeFile(f.home.path() + "/plain", "#!/bin/sh\n"));
    // The real path is filled in before use, so the launcher is never given the ~ itself.
    wrapper.replace("~", f.home.path());
    named.replace("~", f.home.path());
    noted.replace("~", f.home.path());

    // Beside the field while it is typed.
    auto *field = f.control<QLineEdit>("runThrough");
    auto *note = f.control<QLabel>("runThroughNote");
    // The optional lets PATH be removed only after the fixture is built, and only for the row that
    // asks for it. Declared after the fixture, it puts PATH back before the launcher is destroyed.
    std::optional<Variables> noPath;
    if (!pathSet)
        noPath.emplace(QList<std::pair<QByteArray, std::optional<QByteArray>>>{{"PATH", {}}});
    // The note has to react to the text alone, so it is checked before the edit is finished.
    field->setText(wrapper);
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().contains(noted), qPrintable(note->text()));
    emit field->editingFinished();

    f.launcher->playAction(nullptr);
    // After a start that fails, the launcher stays open and gives one alert.
    QCOMPARE(f.terminations, 0);
    QCOMPARE(f.alerts->shown.size(), 1);
    const QString message = f.alerts->shown.first().message;
    QVERIFY2(message.contains(named), qPrintable(message));
    // The player has to be told what is wrong with the wrapper, so the general message for a
    // failed client is not enough.
    QVERIFY(message != Bundle::main().localizedString("ClientAlertMesg"));
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(f.home.gameFolder())));

    // Emptied, the game starts by itself again.
    field->setText(QString());
    emit field->editingFinished();
    QVERIFY(note->isHidden());
}

// Here "taken" means accepted, not already in use: false rows must be refused.
void ProfilesPanelTest::badNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only blanks") << "   " << false;
    QTest::newRow("Default") << "default" << false;
    // Refused because Laptop exists: blanks around the name and its case make no difference.
    QTest::newRow("duplicate in another case") << " LAPTOP " << false;
    QTest::newRow("1000 characters") << QString(1000, u'x') << false;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("slash, equals, quotes") << "a/b=\"c\" 'd'" << true;
    QTest::newRow("emoji") << QString::fromUtf8("Couch \U0001F3AE") << true;
}

void ProfilesPanelTest::badNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    Fixture f;
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    action(f, "saveProfileAsAction")->trigger();
    ProfileNameDialog *dialog = nameDialog(f);
    QVERIFY(dialog);
    dialog->nameField()->setText(name);
    QCOMPARE(okButton(dialog)->isEnabled(), taken);
    auto *reason = dialog->findChild<QLabel *>("profileNameReason");
    // The reason is shown for refused names except an empty one, so a field not yet filled in
    // draws no complaint. Three blanks are not empty in this sense and do need a reason.
    QCOMPARE(reason->isHidden(), taken || name.isEmpty());
    // Clicking a disabled button does nothing in Qt, so for a refused name the list must still
    // hold Laptop alone.
    okButton(dialog)->click();
    const QStringList expected = taken ? QStringList{"Laptop", name} : QStringList{"Laptop"};
    QCOMPARE(f.launcher->profilesPanel()->names(), expected);
    dialog->reject();
}

void ProfilesPanelTest::resolutionThisScreenLacks() {
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // The profile is written straight to the store, since the panel saves what the controls hold
    // and this size is not among those offered here.
    ProfileSettings big;
    big.resolution = QStringLiteral("2560 x 1440");
    big.fullscreen = 1;
    big.playerName = QStringLiteral("Big");
    QVERIFY(ProfileStore(prefs).save({QStringLiteral("Big"), big}));
    QVERIFY(chooseFromPopup(f, QStringLiteral("Big")));
    QCOMPARE(outlets(f.launcher).resolutions()->currentText(), QStringLiteral("1024 x 768"));
    auto *note = f.control<QLabel>("profileNote");
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().contains(QStringLiteral("2560 x 1440")), qPrintable(note->text()));
    // Standing in for the size is no change of the player's, and the profile keeps its own.
    QCOMPARE(popup(f)->currentText(), QStringLiteral("Big"));
    // An unrelated change is saved while 1024 x 768 stands in. The store must still hold 2560 x
    // 1440 afterwards, or the profile would lose its size on a machine whose screen has it.
    prefs.setString(QStringLiteral("name"), QStringLiteral("Bigger"));
    f.control<QPushButton>("saveProfileButton")->click();
    QCOMPARE(ProfileStore(prefs).find(QStringLiteral("Big"))->settings.resolution,
             QStringLiteral("2560 x 1440"));
}

void ProfilesPanelTest::menuEntryFollowsTheProfile() {
    Fixture f;
    const QString folder = ProfilesPanel::applicationsFolder();
    QCOMPARE(folder, f.home.path() + "/data/applications");
    // The name gathers characters with a meaning in desktop entries or shells: quotes, a dollar
    // sign, a percent sign and a backslash. Its slash cannot be part of a file name, so the path
    // comes from ProfileDesktopEntry::fileName().
    const QString name = QStringLiteral("Sam's \"Rig\" $1 100% \\o/");
    QVERIFY(saveAs(f, name));
    action(f, "addProfileToMenuAction")->trigger();
    QVERIFY(f.alerts->shown.isEmpty());
    const QString entry = folder + u'/' + ProfileDesktopEntry::fileName(name);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Name is a plain string value, so only the backslash is escaped: \o/ is written with two.
    QVERIFY2(text.contains(QStringLiteral("\nName=Sam's \"Rig\" $1 100% \\\\o/\n")),
             qPrintable(text));
    // Exec is escaped twice, first as a quoted argument and then as a string value. A quote
    // becomes \" and then \\", the dollar sign gets two backslashes in the same way, and one
    // backslash ends as four. The percent sign is doubled because a single one starts a field
    // code.
    QVERIFY2(text.contains(QStringLiteral(
                 "\nExec=vantamere-launcher --profile \"Sam's \\\\\"Rig\\\\\" \\\\$1 100%% "
                 "\\\\\\\\o/\" --play\n")),
             qPrintable(text));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    // This needs desktop-file-validate on the PATH; where it cannot be started, the wait returns
    // false and the test fails.
    QVERIFY(validate.waitForFinished(15000));
    QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());

    // Renamed, the entry follows; deleted, it goes.
    action(f, "renameProfileAction")->trigger();
    ProfileNameDialog *dialog = nameDialog(f);
    QVERIFY(dialog);
    dialog->nameField()->setText(QStringLiteral("Rig"));
    okButton(dialog)->click();
    // The file name follows from the profile name, so renaming must remove the old file as well as
    // write a new one.
    QVERIFY(!QFile::exists(entry));
    const QString renamed = folder + u'/' + ProfileDesktopEntry::fileName(QStringLiteral("Rig"));
    QVERIFY(QFile::exists(renamed));
    action(f, "deleteProfileAction")->trigger();
    f.alerts->shown.last().didEnd(1);
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void ProfilesPanelTest::menuFolderThatCannotBeWritten() {
    Fixture f;
    // A file where the folder should be: no one, root included, writes below it.
    QVERIFY(writeFile(ProfilesPanel::applicationsFolder(), "not a folder"));
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    action(f, "addProfileToMenuAction")->trigger();
    // The alert has to say both which profile was meant, in its title, and which folder refused,
    // in its message.
    QCOMPARE(f.alerts->shown.size(), 1);
    QVERIFY2(f.alerts->shown.first().title.contains(QStringLiteral("Laptop")),
             qPrintable(f.alerts->shown.first().title));
    QVERIFY2(f.alerts->shown.first().message.contains(ProfilesPanel::applicationsFolder()),
             qPrintable(f.alerts->shown.first().message));
}

void ProfilesPanelTest::menuEntryThatCannotBeRemoved_data() {
    QTest::addColumn<QString>("actionName");
    QTest::newRow("renamed") << "renameProfileAction";
    QTest::newRow("deleted") << "deleteProfileAction";
}

void ProfilesPanelTest::menuEntryThatCannotBeRemoved() {
    QFETCH(QString, actionName);
    Fixture f;
    const QString folder = ProfilesPanel::applicationsFolder();
    QVERIFY(saveAs(f, QStringLiteral("Laptop")));
    action(f, "addProfileToMenuAction")->trigger();
    QVERIFY(f.alerts->shown.isEmpty());
    // A folder with something in it where the entry is: no one, root included, unlinks it.
    const QString entry = folder + u'/' + ProfileDesktopEntry::fileName(QStringLiteral("Laptop"));
    QVERIFY(QFile::remove(entry));
    // Writing a file below the entry's path turns that path into a folder, which is possible only
    // once the entry itself is gone.
    QVERIFY(writeFile(entry + QStringLiteral("/inside"), "kept"));

    // Renaming opens the name dialog, deleting asks by an alert, so the two rows go on differently
    // from here.
    action(f, qPrintable(actionName))->trigger();
    if (actionName == QLatin1String("renameProfileAction")) {
        ProfileNameDialog *dialog = nameDialog(f);
        QVERIFY(dialog);
        dialog->nameField()->setText(QStringLiteral("Rig"));
        okButton(dialog)->click();
    } else {
        // A copy: the answer adds an alert to the list that holds it.
        const std::function<void(int)> answer = f.alerts->shown.last().didEnd;
        answer(1);
    }
    // The profile is renamed or gone as asked; the entry left behind is said, not passed over,
    // and no second entry is written beside it.
    QCOMPARE(f.launcher->profilesPanel()->names().contains(QStringLiteral("Laptop")), false);
    // For deletion the question is already in the list, so it is the last alert that has to report
    // the failure. Its title names Laptop even after the rename to Rig, as that is the entry left
    // behind.
    QVERIFY(!f.alerts->shown.isEmpty());
    const FakeAlerts::Alert &alert = f.alerts->shown.last();
    QVERIFY2(alert.title.contains(QStringLiteral("Laptop")), qPrintable(alert.title));
    QVERIFY2(alert.message.contains(folder), qPrintable(alert.message));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{ProfileDesktopEntry::fileName(QStringLiteral("Laptop"))});
}

// An empty "ignored" marks the row that must start the game; otherwise --play is expected to be
// passed over with a line that holds the given text. The first row writes the profile in lower
// case to show that case does not matter on the command line either.
void ProfilesPanelTest::profileAndPlayFromTheLauncherArguments_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("advanced");
    QTest::addColumn<QString>("ignored");  // what the line on standard error holds, or ""
    QTest::newRow("plays that profile") << "laptop"
                                        << ""
                                        << "";
    QTest::newRow("no such profile") << "Nowhere"
                                     << ""
                                     << "Nowhere";
    QTest::newRow("a server asked for") << "Laptop"
                                        << "-d"
                                        << "-d";
}

void ProfilesPanelTest::profileAndPlayFromTheLauncherArguments() {
    QFETCH(QString, profile);
    QFETCH(QString, advanced);
    QFETCH(QString, ignored);
    QTemporaryDir dir;
    const QString bundle = dir.path() + "/apps/Launcher.app";
    const QString game = dir.path() + "/apps/vantamere";
    QVERIFY(copyTree(LAUNCHER_BUNDLE, bundle));
    QVERIFY(copyTree(STANDIN_GAME_APP, game + "/vantamere.app"));
    QVERIFY(QDir().mkpath(dir.path() + "/run"));
    // The XDG rules ask for a runtime folder that only its owner can enter, mode 0700, and Qt
    // complains about other permissions.
    QVERIFY(QFile::setPermissions(dir.path() + "/run",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        // The inner block ends this Preferences object before the launcher process opens the same
        // file. The path has to agree with the XDG_CONFIG_HOME given below.
        Preferences prefs(dir.path() + "/config/vantamere/launcher.ini");
        prefs.setString(QStringLiteral("name"), QStringLiteral("Default name"));
        // Default differs from Laptop in name and fullscreen, so -t and "Sam" in the record can
        // only come from the profile asked for.
        prefs.setInteger(QStringLiteral("fullscreen"), 1);
        ProfileSettings laptop;
        laptop.playerName = QStringLiteral("Sam");
        laptop.advancedOptions = advanced;
        QVERIFY(ProfileStore(prefs).save({QStringLiteral("Laptop"), laptop}));
    }
    // Stands where a running launcher's socket would: whatever connects is a hand-over.
    QLocalServer running;
    if (QTest::currentDataTag() == QByteArray("a launcher already runs"))
        QVERIFY(running.listen(
            dir.path() + QStringLiteral("/run/vantamere-launcher-%1.socket").arg(::getuid())));
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home and all XDG folders point into the temporary folder, so the process neither reads nor
    // changes the settings of whoever runs the test.
    env.insert("HOME", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_STATE_HOME", dir.path() + "/state");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    launcher.setProcessEnvironment(env);
    launcher.start(bundle + "/Contents/MacOS/launcher", {"--profile", profile, "--play"});
    QVERIFY(launcher.waitForStarted());
    // A launcher that starts the game ends by itself with code 0. One that passes over --play
    // stays open, so further down it has to be stopped by the test.
    if (ignored.isEmpty()) {
        QVERIFY(launcher.waitForFinished(20000));
        QCOMPARE(launcher.exitCode(), 0);
        // The launcher can be gone before the game has written its record, so this waits.
        const std::optional<LaunchRecord> record = LaunchRecord::waitFor(game);
        QVERIFY(record);
        QVERIFY(record->arguments.contains(QStringLiteral("-t")));
        QCOMPARE(record->arguments.last(), QStringLiteral("-xname \"Sam\""));
        return;
    }
    QByteArray errors;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each read empties the buffer and the line may come in pieces, so the text is
            // collected across calls until it holds what is expected.
            errors += launcher.readAllStandardError();
            return errors.contains(ignored.toUtf8());
        },
        20000));
    // One line of ours (Qt may add its own).
    QCOMPARE(errors.count("--play"), 1);
    launcher.terminate();
    QVERIFY(launcher.waitForFinished(20000));
    // Checked only after the launcher has ended, when it can no longer start a game.
    QVERIFY(!QFile::exists(LaunchRecord::fileIn(game)));
}

QTEST_MAIN(ProfilesPanelTest)
#include "tst_profilespanel.moc"
