// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/console/CommandHistory.h"
#include "platform/storage/CommandHistoryFile.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/RunLogFolder.h"
#include "platform/storage/RunLogNames.h"
#include "platform/storage/StateFolder.h"
#include "platform/storage/UserFolder.h"
#include "support/TestSupport.h"

using Entries = QList<RunLogNames::Entry>;
// Makes the list type known to the meta-type system, through which the column in toDelete_data()
// stores and fetches its values.
Q_DECLARE_METATYPE(Entries)

namespace {

// Gives the permission bits without the file type, or -1 when the path cannot be examined, so a
// missing file never equals an expected mode. stat() follows links, so for a link this is the mode
// of its target.
int modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace

// The launcher's own state on disk: where it lives, the per-run logs and which of them go, and
// the console's command history.
class RunLogsTest : public QObject {
    Q_OBJECT
  private slots:
    void stateFolderPath_data();
    void stateFolderPath();
    void names_data();
    void names();
    void toDelete_data();
    void toDelete();
    void createKeepsTheNewestAndOnlyTouchesOurs();
    void createInAFolderThatCannotBe();
    void historyWalk();
    void historyFileRoundTrip();
    void historyTooLargeIsKeptAside();
    void stateFolderOthersCouldWriteIsRefused_data();
    void stateFolderOthersCouldWriteIsRefused();
    void foldersOfOursArePrivateWhateverTheUmask();
};

void RunLogsTest::stateFolderPath_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("path");
    // The slash at the end of the variable must not be doubled in the path.
    QTest::newRow("set") << QByteArray("/s/state/") << QByteArray("/h") << "/s/state/vantamere";
    QTest::newRow("unset") << QByteArray() << QByteArray("/h") << "/h/.local/state/vantamere";
    // The XDG base directory rules call for absolute paths, so "state" counts as unset and the
    // path is built from HOME.
    QTest::newRow("relative is ignored")
        << QByteArray("state") << QByteArray("/h") << "/h/.local/state/vantamere";
    // With neither variable there is nothing to build on, and the path is empty instead of
    // relative or at the root.
    QTest::newRow("no home") << QByteArray() << QByteArray() << "";
}

void RunLogsTest::stateFolderPath() {
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, home);
    QFETCH(QString, path);
    const TestHome saved;  // puts the variables back afterwards
    // A null byte array removes the variable, while qputenv() with an empty value would leave it
    // set but empty. The two are different cases for the code that reads it.
    state.isNull() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", state);
    home.isNull() ? qunsetenv("HOME") : qputenv("HOME", home);
    QCOMPARE(StateFolder::path(), path);
}

void RunLogsTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("first of its second") << "2026-12-21T10-15-30.log" << true;
    QTest::newRow("second of its second") << "2026-12-21T10-15-30-2.log" << true;
    QTest::newRow("twelfth") << "2026-12-21T10-15-30-12.log" << true;
    // The second log of a second gets the suffix 2, so 0 and 1 are never given out and a file with
    // them is foreign.
    QTest::newRow("suffix 1") << "2026-12-21T10-15-30-1.log" << false;
    QTest::newRow("suffix 0") << "2026-12-21T10-15-30-0.log" << false;
    QTest::newRow("other extension") << "2026-12-21T10-15-30.log.bak" << false;
    QTest::newRow("upper case") << "2026-12-21T10-15-30.LOG" << false;
    QTest::newRow("colons") << "2026-12-21T10:15:30.log" << false;
    QTest::newRow("other name") << "server.log" << false;
    // The name has to match as a whole. A folder in front makes it foreign even though the rest
    // has the right form.
    QTest::newRow("path") << "../2026-12-21T10-15-30.log" << false;
}

void RunLogsTest::names() {
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(RunLogNames::isOurs(name), ours);
    const QDateTime start(QDate(2026, 12, 21), QTime(10, 15, 30));
    // The first log of a second has no suffix. The time is written with dashes in place of colons,
    // just as the table above demands.
    QCOMPARE(RunLogNames::name(start), QStringLiteral("2026-12-21T10-15-30.log"));
    QCOMPARE(RunLogNames::name(start, 3), QStringLiteral("2026-12-21T10-15-30-3.log"));
}

void RunLogsTest::toDelete_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("runs");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QStringList>("gone");
    // Listed newest first, while the expected deletions run oldest first, so the order must come
    // from the names and not from the input. notes.txt is foreign: its 1000 bytes must neither
    // count towards a bound nor get it deleted.
    const Entries three{{"2026-01-02T00-00-00.log", 10},
                        {"2026-01-01T00-00-00-2.log", 10},
                        {"2026-01-01T00-00-00.log", 10},
                        {"notes.txt", 1000}};
    // Three runs fit a bound of 3 although there are four entries. -1 switches the byte bound off,
    // as the logs' 30 bytes would exceed any real bound below that.
    QTest::newRow("within bounds") << three << 3 << qint64(-1) << QStringList{};
    QTest::newRow("too many runs, oldest first")
        << three << 1 << qint64(-1)
        << QStringList{"2026-01-01T00-00-00.log", "2026-01-01T00-00-00-2.log"};
    // The three logs hold 30 bytes; without the oldest they hold 20, which fits into 25.
    QTest::newRow("too many bytes")
        << three << 20 << qint64(25) << QStringList{"2026-01-01T00-00-00.log"};
    // Compared as text, "-10" would come before "-9" and the wrong log would go. By number 10 is
    // the newer one and stays.
    QTest::newRow("suffix order is numeric")
        << Entries{{"2026-01-01T00-00-00-10.log", 1}, {"2026-01-01T00-00-00-9.log", 1}} << 1
        << qint64(-1) << QStringList{"2026-01-01T00-00-00-9.log"};
    // The newest log alone is over the bound of 100 and still stays, but it leaves no room for the
    // older one, however small.
    QTest::newRow("the newest stays however large")
        << Entries{{"2026-01-02T00-00-00.log", 500}, {"2026-01-01T00-00-00.log", 1}} << 20
        << qint64(100) << QStringList{"2026-01-01T00-00-00.log"};
    // From the newest down, 5 bytes fit into 10, and 50 more make 55, so the second goes. The
    // third would fit with 5 + 1 = 6 but goes as well, which keeps the remaining logs an unbroken
    // stretch of the newest.
    QTest::newRow("older than one beyond the bounds goes too")
        << Entries{{"2026-01-03T00-00-00.log", 5},
                   {"2026-01-02T00-00-00.log", 50},
                   {"2026-01-01T00-00-00.log", 1}}
        << 20 << qint64(10) << QStringList{"2026-01-01T00-00-00.log", "2026-01-02T00-00-00.log"};
}

void RunLogsTest::toDelete() {
    QFETCH(Entries, entries);
    QFETCH(int, runs);
    QFETCH(qint64, bytes);
    QFETCH(QStringList, gone);
    QCOMPARE(RunLogNames::toDelete(entries, runs, bytes), gone);
}

void RunLogsTest::createKeepsTheNewestAndOnlyTouchesOurs() {
    TestHome home;
    const QString folder = home.stateFolder() + QStringLiteral("/server-logs");
    // A folder of 10,000 old runs and files that are not ours.
    QVERIFY(QDir().mkpath(folder));
    const QDateTime old(QDate(2025, 1, 1), QTime(0, 0));
    // One empty log per second, so number 9999 is the newest, at 02:46:39. Each file is closed at
    // the end of its turn, so the loop does not hold 10,000 descriptors.
    for (int i = 0; i < 10000; ++i) {
        QFile file(folder + u'/' + RunLogNames::name(old.addSecs(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const char *name : {"notes.txt", "2025-01-01T00-00-00.log.bak"})
        QVERIFY(writeFile(folder + u'/' + QLatin1String(name), "mine\n"));
    // The link has a valid log name and the oldest date, so it would be the first to go if the
    // name alone decided.
    QVERIFY(
        ::symlink(
            "/etc/hostname",
            QFile::encodeName(folder + QStringLiteral("/2020-01-01T00-00-00.log")).constData()) ==
        0);

    const RunLogFolder logs(folder, 20);
    const QDateTime start(QDate(2026, 12, 21), QTime(10, 15, 30));
    const RunLogFolder::Opened first = logs.create(start);
    // The same start time again: the plain name is taken, so this log must get the suffix 2 and
    // leave the first one alone.
    const RunLogFolder::Opened second = logs.create(start);
    // create() hands over open descriptors, so closing them is up to the caller.
    QVERIFY2(first.descriptor >= 0 && second.descriptor >= 0, qPrintable(first.error));
    ::close(first.descriptor);
    ::close(second.descriptor);
    QCOMPARE(first.path, folder + QStringLiteral("/2026-12-21T10-15-30.log"));
    QCOMPARE(second.path, folder + QStringLiteral("/2026-12-21T10-15-30-2.log"));
    QCOMPARE(modeOf(first.path), 0600);

    QStringList ours;
    // QDir::System also lists links whose target does not exist, so the count does not depend on
    // the link's target being there.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System))
        if (RunLogNames::isOurs(name))
            ours << name;
    QCOMPARE(ours.size(), 21);  // 20 runs and the link, which is not a run of ours
    // The two new logs count towards the 20, which leaves room for 18 old ones, numbers 9982 to
    // 9999. Number 9981 is the first that has to be gone.
    QVERIFY(ours.contains(RunLogNames::name(old.addSecs(9999))));
    QVERIFY(ours.contains(RunLogNames::name(old.addSecs(9982))));
    QVERIFY(!ours.contains(RunLogNames::name(old.addSecs(9981))));
    QVERIFY(QFile::exists(folder + QStringLiteral("/notes.txt")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/2025-01-01T00-00-00.log.bak")));
}

void RunLogsTest::createInAFolderThatCannotBe() {
    TestHome home;
    // An ordinary file at the state folder's path makes it impossible to create anything below it,
    // whatever rights the user has.
    QVERIFY(writeFile(home.stateFolder(), "a file where the folder goes"));
    const RunLogFolder::Opened opened =
        RunLogFolder(home.stateFolder() + QStringLiteral("/server-logs"), 20)
            .create(QDateTime::currentDateTime());
    QCOMPARE(opened.descriptor, -1);
    // The system's own text for the error must reach the caller unchanged.
    QCOMPARE(opened.error, qt_error_string(ENOTDIR));
}

void RunLogsTest::historyWalk() {
    CommandHistory history({QStringLiteral("old")});
    history.add(QStringLiteral("one"));
    history.add(QStringLiteral("one"));  // a repeat of the newest adds nothing
    // An empty command is not recorded.
    history.add(QString());
    history.add(QStringLiteral("two"));
    QCOMPARE(history.entries(), (QStringList{"old", "one", "two"}));
    // No walk has begun, so there is nothing newer to go to.
    QCOMPARE(history.newer(), std::nullopt);
    // The first step back also puts the unfinished text aside; it returns once the walk has passed
    // the newest entry again.
    QCOMPARE(history.older(QStringLiteral("typing")), QStringLiteral("two"));
    QCOMPARE(history.older(QStringLiteral("two")), QStringLiteral("one"));
    QCOMPARE(history.older(QStringLiteral("one")), QStringLiteral("old"));
    // At the oldest entry there is no further step and the position stays put, so the next newer()
    // gives "one".
    QCOMPARE(history.older(QStringLiteral("old")), std::nullopt);
    QCOMPARE(history.newer(), QStringLiteral("one"));
    QCOMPARE(history.newer(), QStringLiteral("two"));
    QCOMPARE(history.newer(), QStringLiteral("typing"));
    QCOMPARE(history.newer(), std::nullopt);

    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QString::number(i);
    CommandHistory capped(many);
    // 150 entries and one more make 151. "51" to "149" are 99 entries and "new" is the hundredth,
    // so the oldest 51, from "0" to "50", are dropped.
    capped.add(QStringLiteral("new"));
    QCOMPARE(capped.entries().size(), CommandHistory::capacity);
    QCOMPARE(capped.entries().first(), QStringLiteral("51"));
    QCOMPARE(capped.entries().last(), QStringLiteral("new"));
}

void RunLogsTest::historyFileRoundTrip() {
    TestHome home;
    const QString file = CommandHistoryFile::path();
    QCOMPARE(file, home.stateFolder() + QStringLiteral("/console-history"));
    // No file yet is an ordinary state and reads as an empty history.
    QCOMPARE(CommandHistoryFile::load(file), QStringList());
    // The file separates commands by line breaks, so a break inside a command is saved as a blank.
    // Otherwise it would come back as two commands. The accented letter checks that text outside
    // ASCII survives.
    const QStringList commands{QStringLiteral("say h\u00e9"), QStringLiteral("two\nlines")};
    QVERIFY(CommandHistoryFile::save(file, commands));
    QCOMPARE(CommandHistoryFile::load(file), (QStringList{"say h\u00e9", "two lines"}));
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(modeOf(home.stateFolder()), 0700);

    // A folder where the file goes: nothing is read, the save fails and says so.
    QVERIFY(QFile::remove(file) && QDir().mkpath(file));
    QCOMPARE(CommandHistoryFile::load(file), QStringList());
    // Has to stand before the save that logs the warning. Qt Test also fails the test if the
    // announced message never comes, so this checks that the failure is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not keep the command history"));
    QVERIFY(!CommandHistoryFile::save(file, commands));
}

// A history over the size the launcher reads is no longer thrown away by the next save.
void RunLogsTest::historyTooLargeIsKeptAside() {
    TestHome home;
    const QString file = CommandHistoryFile::path();
    const QByteArray large(5 * 1024 * 1024, 'x');
    QVERIFY(writeFile(file, large));
    // Loading gives no entries, but it must leave the file in place for the save to move aside.
    QCOMPARE(CommandHistoryFile::load(file), QStringList());
    QVERIFY(CommandHistoryFile::save(file, {QStringLiteral("say new")}));
    QCOMPARE(CommandHistoryFile::load(file), QStringList{"say new"});
    // The end of the name is matched by a wildcard, so the test does not rely on how it is formed.
    const QStringList aside =
        QDir(home.stateFolder()).entryList({QStringLiteral("console-history.too-large-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(home.stateFolder() + u'/' + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Compares all 5 MiB, so a shortened copy would not pass.
    QCOMPARE(kept.readAll(), large);
}

// A state folder others could have written to: no history is replayed or kept, no log is made
// there, and the reason is what the console shows.
void RunLogsTest::stateFolderOthersCouldWriteIsRefused_data() {
    // The kind selects the set-up in the test. One that starts with "logs" spoils the logs folder
    // and leaves the state folder above it in order.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("writable by others") << "0777"
                                        << "others may write";
    QTest::newRow("writable by the group") << "0770"
                                           << "others may write";
    QTest::newRow("another user's") << "nobody"
                                    << "belongs to another user";
    QTest::newRow("a link") << "link"
                            << "is a link";
    QTest::newRow("logs folder writable by others") << "logs 0777"
                                                    << "others may write";
}

void RunLogsTest::stateFolderOthersCouldWriteIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestHome home;
    const QString state = home.stateFolder();
    const QString history = CommandHistoryFile::path();
    // Written while the folder is still in order. A missing history also loads as empty, so
    // without this file the refusal could not be told from having nothing to read.
    QVERIFY(writeFile(history, "say planted\n"));
    QVERIFY(QDir().mkpath(StateFolder::serverLogs()));
    const QByteArray encoded = QFile::encodeName(state);
    // Starts from a private folder whatever the umask made of it, so that just the one change
    // below is the reason for the refusal.
    QCOMPARE(::chmod(encoded.constData(), 0700), 0);
    if (kind == "0777" || kind == "0770") {
        QCOMPARE(::chmod(encoded.constData(), kind == "0777" ? 0777 : 0770), 0);
    } else if (kind == "nobody") {
        // Giving a folder to another user takes root rights on Linux, so this row passes only when
        // the test has them.
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QCOMPARE(::chown(encoded.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    } else if (kind == "link") {
        // The real folder keeps its owner and its mode 0700, so only a check of the path itself
        // can notice the link.
        QVERIFY(QFile::rename(state, state + ".real"));
        QVERIFY(QFile::link(state + ".real", state));
    } else {
        QCOMPARE(::chmod(QFile::encodeName(StateFolder::serverLogs()).constData(), 0777), 0);
    }
    // The message must name the folder that is at fault, which for the logs row is the lower one.
    const QString refusedLevel = kind.startsWith("logs") ? StateFolder::serverLogs() : state;

    if (kind.startsWith("logs"))
        QVERIFY(!CommandHistoryFile::load(history).isEmpty());  // the state folder itself is fine
    else
        QCOMPARE(CommandHistoryFile::load(history), QStringList());
    const RunLogFolder logs(StateFolder::serverLogs(), 20);
    const RunLogFolder::Opened opened = logs.create(QDateTime::currentDateTime());
    QCOMPARE(opened.descriptor, -1);
    QVERIFY2(opened.error.contains(reason) && opened.error.contains(refusedLevel),
             qPrintable(opened.error));
    // A refused create() must not leave a log behind in the folder.
    QVERIFY(QDir(StateFolder::serverLogs()).isEmpty());
    // Saving is refused along with loading when the state folder is at fault. In the logs row the
    // history does not depend on the faulty folder, so it is not tried here.
    if (!kind.startsWith("logs"))
        QVERIFY(!CommandHistoryFile::save(history, {QStringLiteral("say mine")}));
    // The refused folder is left as it was.
    QCOMPARE(modeOf(state) & 0777, kind == "0777" ? 0777 : kind == "0770" ? 0770 : 0700);
}

// Folders the launcher makes are the user's alone even under umask 000.
void RunLogsTest::foldersOfOursArePrivateWhateverTheUmask() {
    TestHome home;
    // With a umask of 0 no permission bits are taken away, so a folder created with open rights
    // would keep them and show up in the checks below.
    const mode_t saved = ::umask(0);
    QString error;
    // The logs folder lies inside the state folder; both levels are compared with 0700 further
    // down.
    QVERIFY(StateFolder::makePrivate(StateFolder::serverLogs(), &error));
    QVERIFY(UserFolder::make(home.userFolder(), &error));
    {
        // Nothing exists below "fresh" yet, so writing the setting has to create three levels of
        // folders. The inner block destroys the Preferences object before the modes are examined.
        Preferences prefs(home.path() + QStringLiteral("/fresh/config/vantamere/launcher.ini"));
        prefs.setString(QStringLiteral("name"), QStringLiteral("Ana"));
        QVERIFY(!prefs.lastWriteFailed());
    }
    ::umask(saved);
    // Checks the upper folders as well as the deepest, since creating a whole path at once could
    // leave the parents open.
    for (const QString &folder :
         {home.stateFolder(), StateFolder::serverLogs(), home.userFolder(),
          home.path() + QStringLiteral("/fresh"), home.path() + QStringLiteral("/fresh/config"),
          home.path() + QStringLiteral("/fresh/config/vantamere")})
        QVERIFY2(modeOf(folder) == 0700, qPrintable(folder));
    // The settings file and its lock file must be private in their own right, not just by way of
    // the folder around them.
    QCOMPARE(modeOf(home.path() + QStringLiteral("/fresh/config/vantamere/launcher.ini")), 0600);
    QCOMPARE(modeOf(home.path() + QStringLiteral("/fresh/config/vantamere/launcher.ini.lock")),
             0600);
}

// Creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(RunLogsTest)
#include "tst_runlogs.moc"
