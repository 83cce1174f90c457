// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "Launcher.h"
#include "platform/storage/Preferences.h"
#include "play/CommandDisplays.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/StartedLauncher.h"

namespace {

using Fixture = StartedLauncher;

// Reads the text from the widget itself, so the tests judge what a player sees and not merely what
// CommandDisplays would answer.
QString shown(const Fixture &f) {
    return outlets(f.launcher).commandDisplay()->toPlainText();
}

// The interactive shells a player may paste into, each as its program and the arguments before
// "-c".
const QList<QStringList> pastingShells = {
    {QStringLiteral("/bin/sh")},
    {QStringLiteral("bash")},
    {QStringLiteral("zsh")},
    {QStringLiteral("busybox"), QStringLiteral("sh")},
};

// Runs `command` as a user would paste it, from another folder, with `variables` added to the
// test's environment, in `shell` (sh when none). Gives the exit code and standard output.
std::pair<int, QString> runInShell(const QString &command, const QString &folder,
                                   const QHash<QString, QString> &variables = {},
                                   const QStringList &shell = pastingShells.first()) {
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    // Inserted variables replace inherited ones of the same name; everything else in the test's
    // environment reaches the shell.
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(folder);
    // For busybox this starts "busybox" with "sh", "-c" and the command. The command is one
    // argument, so only the shell under test interprets its quoting.
    sh.start(shell.first(), shell.mid(1) + QStringList{QStringLiteral("-c"), command});
    // This is also false when the shell can't be started, so a shell that isn't installed gives -1
    // and fails the caller's check for 0.
    if (!sh.waitForFinished(15000))
        return {-1, QString()};
    // After a crash the exit code means nothing, hence -1.
    return {sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1,
            QString::fromUtf8(sh.readAllStandardOutput())};
}

}  // namespace

// Checks that the command lines the launcher displays do what its own buttons do. Commands are
// read from the window, run in real shells, and the arguments, folder and, for the game,
// environment that arrive are compared with the launcher's. Other tests drive the controls and the
// clipboard to see that text and copy keep up. The server's command must also leave the password
// to an environment variable.
class CommandShownTest : public QObject {
    Q_OBJECT
  private slots:
    void shownCommandStartsWhatPlayStarts_data();
    void shownCommandStartsWhatPlayStarts();
    void followsTheControls();
    void copiedByButtonAndShortcut();
    void serverCommandKeepsThePasswordOut();
};

void CommandShownTest::shownCommandStartsWhatPlayStarts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("userFolder");
    QTest::newRow("plain") << "Player"
                           << "" << false;
    QTest::newRow("quotes") << "it's \"me\""
                            << "--say='x' \"y\"" << false;
    // If any quoting fails, the shell runs touch and leaves a file named "pwned", which the test
    // looks for at the end.
    QTest::newRow("command substitution") << "$(touch pwned)"
                                          << "`touch pwned` $HOME ${X:-y}" << false;
    QTest::newRow("newline and tab") << "a\nb\tc"
                                     << "-k\t-j  --x=\n;" << false;
    QTest::newRow("backslashes and glob") << "a\\'b\\"
                                          << "* ~ #c" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Jos\u00e9 \u2603") << "" << true;
    // In zsh an unquoted =ls becomes the path of ls, and =no-such-command is an error that stops
    // the command.
    QTest::newRow("words zsh expands at their start") << "=ls"
                                                      << "=ls =no-such-command" << false;
}

void CommandShownTest::shownCommandStartsWhatPlayStarts() {
    QFETCH(QString, name);
    QFETCH(QString, options);
    QFETCH(bool, userFolder);
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // Set once the launcher is up, so the text read below has to reflect preferences changed after
    // its start.
    prefs.setString(QStringLiteral("name"), name);
    prefs.setString(QStringLiteral("advancedOptions"), options);
    prefs.setBool(QStringLiteral("userdir"), userFolder);
    const QString command = shown(f);
    QCOMPARE(command, outlets(f.launcher).owner<CommandDisplays>()->clientCommand());

    QList<std::pair<QString, LaunchRecord>> pasted;
    for (const QStringList &shell : pastingShells) {
        const auto [code, output] = runInShell(command, f.home.path(), {}, shell);
        QVERIFY2(code == 0, qPrintable(shell.join(u' ')));
        const std::optional<LaunchRecord> record = LaunchRecord::read(f.home.gameFolder());
        QVERIFY2(record, qPrintable(shell.join(u' ')));
        pasted.append({shell.join(u' '), *record});
        // Removed so that neither the next shell nor Play can pass on a record left by an earlier
        // run.
        QVERIFY(QFile::remove(LaunchRecord::fileIn(f.home.gameFolder())));
    }

    // Play comes after the pasted runs because it also asks the launcher to quit, which the
    // fixture counts.
    f.launcher->playAction(nullptr);
    const std::optional<LaunchRecord> played = LaunchRecord::waitFor(f.home.gameFolder());
    QVERIFY(played);
    QCOMPARE(f.terminations, 1);
    // Equal environments mean that nothing of the shell's own, such as variables it sets itself,
    // reaches the game.
    for (const auto &[shell, record] : pasted) {
        QVERIFY2(record.argv0 == played->argv0, qPrintable(shell));
        QVERIFY2(record.arguments == played->arguments, qPrintable(shell));
        QVERIFY2(record.environment == played->environment, qPrintable(shell));
        QVERIFY2(record.workingDirectory == played->workingDirectory, qPrintable(shell));
    }
    // Both folders are searched: the one the shell started in and the one the game runs in.
    QVERIFY(!QFile::exists(f.home.path() + "/pwned"));
    QVERIFY(!QFile::exists(f.home.gameFolder() + "/pwned"));
}

void CommandShownTest::followsTheControls() {
    Fixture f;
    QVERIFY(f.showMainPage());
    // The spaces around the options make the match exact: " -w800 " wouldn't be found in " -w8000
    // ".
    QVERIFY(shown(f).contains(QStringLiteral(" -w1024 -h768 -z32 -a0 -f0 ")));

    // A name while it is typed, before the field is left.
    auto *name = f.control<QLineEdit>("name");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Ty ped"));
    // The single quotes belong to the shell and make one argument of it; the double quotes inside
    // are passed on to the game. The name ends the line as long as no advanced options are set.
    QVERIFY2(shown(f).endsWith(QStringLiteral(" '-xname \"Ty ped\"'")), qPrintable(shown(f)));

    auto *options = f.control<QLineEdit>("advancedOptions");
    options->setFocus();
    QTest::keyClicks(options, QStringLiteral("-k"));
    QVERIFY(shown(f).endsWith(QStringLiteral(" -k")));

    f.control<QCheckBox>("fullscreen")->click();
    QVERIFY(shown(f).contains(QStringLiteral(" -z32 -t ")));

    outlets(f.launcher).resolutions()->setCurrentIndex(1);
    QVERIFY(shown(f).contains(QStringLiteral(" -w800 -h600 ")));

    // The folder is joined to -q without a space. It is sought unquoted, which relies on a test
    // home whose path needs no quoting.
    f.control<QCheckBox>("userdir")->click();
    QVERIFY(shown(f).contains(QStringLiteral(" -q") + f.home.userFolder() + u' '));
}

void CommandShownTest::copiedByButtonAndShortcut() {
    Fixture f;
    QVERIFY(f.showMainPage());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    f.control<QPushButton>("copyCommandButton")->click();
    QCOMPARE(clipboard->text(), outlets(f.launcher).owner<CommandDisplays>()->clientCommand());

    // Without clearing again, the button's copy would still be there and the shortcut would pass
    // without doing anything.
    clipboard->clear();
    f.control<QLineEdit>("name")->setFocus();
    // Sent to the focused name field, since a text field handles copy keys itself and could keep
    // the shortcut from the window.
    QTest::keyClick(f.control<QLineEdit>("name"), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), outlets(f.launcher).owner<CommandDisplays>()->clientCommand());
    // Two empty strings would also compare equal above.
    QVERIFY(!clipboard->text().isEmpty());
}

void CommandShownTest::serverCommandKeepsThePasswordOut() {
    Fixture f;
    Preferences &prefs = Preferences::standard();
    // The quote, space and dollar sign would each break or change the argument if the variable
    // were expanded unprotected or its value read as shell code.
    const QString password = QStringLiteral("s3cr'et $x");
    prefs.setString(QStringLiteral("server_password"), password);
    prefs.setString(QStringLiteral("server_description"), QStringLiteral("My \"best\" $(game)"));
    prefs.setString(QStringLiteral("server_options"), QStringLiteral("--report --exit=0"));
    const QString command = outlets(f.launcher).serverCommandDisplay()->toPlainText();
    QCOMPARE(command, outlets(f.launcher).owner<CommandDisplays>()->serverCommand());
    // Only the start is sought: quoting for a shell may break the password up at its single quote,
    // and a search for the whole would then miss it.
    QVERIFY2(!command.contains(QStringLiteral("s3cr")), qPrintable(command));

    // Pasted with the password in its variable, the server gets the very vector of a start.
    const auto [code, output] = runInShell(
        command, f.home.path(), {{QStringLiteral("VANTAMERE_SERVER_PASSWORD"), password}});
    QCOMPARE(code, 0);
    QStringList arguments;
    QString folder;
    // The server started here prints one "arg " or "cwd " line per item; both prefixes are four
    // characters long. An argument containing a newline would be cut short, but none of these has
    // one.
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(QLatin1String("arg ")))
            arguments.append(line.mid(4));
        else if (line.startsWith(QLatin1String("cwd ")))
            folder = line.mid(4);
    }
    QCOMPARE(arguments, f.launcher->serverArguments());
    // Comparing with serverArguments() alone would also pass if both lacked the password.
    QVERIFY(arguments.contains(QStringLiteral("-p") + password));
    QCOMPARE(folder, f.home.gameFolder());

    // Without it, nothing starts: no server open to anyone by mistake.
    const auto [refused, nothing] = runInShell(command, f.home.path());
    // In the shell, :? ends the command with an error when the variable is unset or empty. The
    // test's own environment must therefore not define it.
    QVERIFY(refused != 0);
    QVERIFY(!nothing.contains(QStringLiteral("server started")));

    // The password being typed is kept out as well.
    auto *field = f.control<QLineEdit>("serverPassword");
    QVERIFY(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("more"));
    QVERIFY(!outlets(f.launcher)
                 .serverCommandDisplay()
                 ->toPlainText()
                 .contains(QStringLiteral("more")));
    // The double quotes keep a password with spaces in one argument. This also shows that the
    // typed text is absent because the variable stands in its place, not because the display is
    // empty.
    QVERIFY(outlets(f.launcher)
                .serverCommandDisplay()
                ->toPlainText()
                .contains(QStringLiteral("-p\"${VANTAMERE_SERVER_PASSWORD:?}\"")));
}

QTEST_MAIN(CommandShownTest)
#include "tst_commandshown.moc"
