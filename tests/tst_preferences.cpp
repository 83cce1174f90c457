// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/storage/Preferences.h"
#include "support/TestSupport.h"

namespace {

// Checks a key-value store kept in an INI file, with a temporary folder for each test. A set value
// can be read back at once, while the file is written by a writer of the store's own;
// waitForWrites() or the store's destructor gets it to disk. Tests therefore do one of these
// before they look at the file, then judge it by its raw bytes through readAll, by a fresh store,
// or by QSettings as a second opinion. Several tests put two stores on one file to show that they
// share it without losing each other's keys.
QByteArray readAll(const QString &path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty bytes as an empty one, so a test that
    // needs the file to be there has to expect some contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Tests declare the QTemporaryDir before the store: locals are destroyed in reverse order, so a
// store that still has something to write finishes while its folder exists.
class PreferencesTest : public QObject {
    Q_OBJECT
  private slots:
    void missingKeysReadAsDefaults() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        QCOMPARE(prefs.integerForKey("fullscreen"), 0);
        QCOMPARE(prefs.boolForKey("userdir"), false);
        // Of the three typed reads, stringForKey alone tells a missing key from a stored one; 0
        // and false could just as well be stored values.
        QVERIFY(!prefs.stringForKey("name").has_value());
        QVERIFY(!QFile::exists(dir.filePath("launcher.ini")));  // reading creates nothing
    }

    // A row holds one stored value and what each typed read makes of it, whatever type it was
    // stored as.
    void valuesSurviveAReload_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asText");
        QTest::newRow("integer") << "server_maxclients" << QVariant(12) << 12 << true << "12";
        // A negative number is true as a boolean: zero alone is the false number.
        QTest::newRow("negative integer")
            << "server_maxclients" << QVariant(-3) << -3 << true << "-3";
        // As text a boolean is the word, not the digit, yet integerForKey still has to turn the
        // word `true` into 1.
        QTest::newRow("boolean true") << "userdir" << QVariant(true) << 1 << true << "true";
        QTest::newRow("boolean false") << "userdir" << QVariant(false) << 0 << false << "false";
        QTest::newRow("text") << "name" << QVariant("Ana Lúcia") << 0 << false << "Ana Lúcia";
        QTest::newRow("text with INI specials")
            << "server_options" << QVariant("-x a=b; [c] \"q\" \\ #") << 0 << false
            << "-x a=b; [c] \"q\" \\ #";
        QTest::newRow("empty text") << "advancedOptions" << QVariant("") << 0 << false << "";
        QTest::newRow("text with a comma")
            << "name" << QVariant("Smith, John") << 0 << false << "Smith, John";
        QTest::newRow("text with blanks around")
            << "name" << QVariant("  Ana  ") << 0 << false << "  Ana  ";
        // The literal is split after `\x01` because a hex escape takes in the hex digits that
        // follow: unsplit, `\x017` would be the single character 0x17. The same holds for the
        // other split literals below.
        QTest::newRow("text with line ends and controls") << "server_description"
                                                          << QVariant(
                                                                 "a\nb\r\tc\x01"
                                                                 "7\x7f")
                                                          << 0 << false
                                                          << "a\nb\r\tc\x01"
                                                             "7\x7f";
        // Written bare, this would read as a list of two items, a and b. It has to come back as
        // one text with its quotes.
        QTest::newRow("text like a quoted list")
            << "name" << QVariant("\"a\", \"b\"") << 0 << false << "\"a\", \"b\"";
        QTest::newRow("quoted text beyond the basic plane")
            << "name" << QVariant("\"\U0001F600\", 1") << 0 << false << "\"\U0001F600\", 1";
        // QSettings writes an invalid value as `@Invalid()`, so text that merely looks like it
        // must be stored in a form that can be told apart.
        QTest::newRow("text starting with @")
            << "name" << QVariant("@Invalid()") << 0 << false << "@Invalid()";
    }
    void valuesSurviveAReload() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, asInteger);
        QFETCH(bool, asBool);
        QFETCH(QString, asText);
        QTemporaryDir dir;
        // The folder `sub` does not exist yet, so the first write has to make it.
        const QString file = dir.filePath("sub/launcher.ini");
        {
            // The inner scope ends this store, and with it the write, before the second store
            // opens the file.
            Preferences prefs(file);
            prefs.setObject(key, value);
            // Read from the store that was just given the value, before any reload: its text must
            // already be the one the file will give, such as `true` for a boolean.
            QCOMPARE(prefs.stringForKey(key).value_or("<none>"), asText);
        }
        Preferences reloaded(file);
        QCOMPARE(reloaded.integerForKey(key), asInteger);
        QCOMPARE(reloaded.boolForKey(key), asBool);
        QCOMPARE(reloaded.stringForKey(key).value_or("<none>"), asText);
    }

    // What a user writes in the file by hand reads as they wrote it; the quoted and escaped
    // forms that earlier versions wrote still read as they meant.
    void handEditedValuesReadAsWritten_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma in a name") << QByteArray("name=Smith, John") << "Smith, John";
        QTest::newRow("commas in options") << QByteArray("advancedOptions=-a1,2 -b") << "-a1,2 -b";
        QTest::newRow("bare quotes")
            << QByteArray("advancedOptions=-x \"say hi\"") << "-x \"say hi\"";
        QTest::newRow("semicolon and hash")
            << QByteArray("server_description=best; #1 = ours") << "best; #1 = ours";
        // Here `\g` is no escape, and the `\x` at the end has no hex digits after it, so both
        // backslashes stay in the text.
        QTest::newRow("backslash that escapes nothing")
            << QByteArray("name=C:\\games\\x") << "C:\\games\\x";
        // Blanks around the key and the value are dropped, the one between the words is kept. A
        // value whose outer blanks matter therefore cannot be written bare.
        QTest::newRow("blanks around") << QByteArray("name =  Ana Lu  ") << "Ana Lu";
        // The test adds the LF, so the line ends in CR LF, and the CR must not become part of the
        // name.
        QTest::newRow("CR LF line end") << QByteArray("name=Ana\r") << "Ana";
        QTest::newRow("quoted, as written before")
            << QByteArray("name=\"Smith, John\"") << "Smith, John";
        // In the file `\"` stands for a quote, `\\` for one backslash and `\t` for a tab, so x,
        // backslash, t, y reads as x, tab, y.
        QTest::newRow("escaped, as written before")
            << QByteArray("server_options=say \\\"hi\\\" \\\\ x\\ty") << "say \"hi\" \\ x\ty";
        // QSettings doubles an at sign that starts a text, so one of the two is dropped on
        // reading.
        QTest::newRow("at sign, as written before") << QByteArray("name=@@at") << "@at";
        // A quote that is never closed is taken as an ordinary character, and the line still
        // counts as readable.
        QTest::newRow("unfinished quote") << QByteArray("name=\"Ana") << "\"Ana";
    }
    void handEditedValuesReadAsWritten() {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // Keys under [General] are asked for by their bare name, with no section before it.
        QVERIFY(writeFile(file, "[General]\n" + line + "\n"));
        Preferences prefs(file);
        // None of these forms may make the file count as broken, since a broken file is set aside
        // at the next write and the user's settings would go with it.
        QVERIFY(!prefs.loadedBrokenFile());
        // The key comes from the line itself: `name =  Ana Lu  ` is cut at the equals sign to
        // `name ` and trimmed to `name`.
        const QString key = QString::fromUtf8(line.left(line.indexOf('=')).trimmed());
        QCOMPARE(prefs.stringForKey(key).value_or("<none>"), text);
    }

    // A rewrite changes only the lines of the values that changed; comments, unknown keys and
    // hand-written values stay byte for byte.
    void rewriteKeepsWhatDidNotChange() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // The sample mixes bare commas, bare quotes, blanks around an equals sign and a single CR
        // LF among LF lines, so that a writer which tidied any of them would show.
        const QByteArray before =
            "; my settings\n"
            "[General]\n"
            "name=Smith, John\n"
            "advancedOptions=-a1,2 -b\n"
            "server_options = -x \"say hi\"\r\n"
            "\n"
            "[Other]\n"
            "x=1, 2\n";
        QVERIFY(writeFile(file, before));
        {
            Preferences prefs(file);
            prefs.setString("name", "Smith, John");  // the same text: the line stays
            prefs.setString("version", "2.0");
            prefs.waitForWrites();
            // The new key goes at the end of its section, ahead of the blank line before [Other].
            // It ends in LF although the line just above it ends in CR LF.
            QCOMPARE(readAll(file), QByteArray("; my settings\n"
                                               "[General]\n"
                                               "name=Smith, John\n"
                                               "advancedOptions=-a1,2 -b\n"
                                               "server_options = -x \"say hi\"\r\n"
                                               "version=2.0\n"
                                               "\n"
                                               "[Other]\n"
                                               "x=1, 2\n"));
            prefs.setString("advancedOptions", "-c 1,2");
            prefs.removeObject("version");
            // A slash in a key parts section from name: `Other/y` joins the section that is there,
            // while `Third/z` needs a new one, added at the end after a blank line.
            prefs.setString("Other/y", "new");
            prefs.setString("Third/z", "3");
        }
        // The changed value now has quotes, which its hand-written form lacked: without them Qt's
        // reader would split `-c 1,2` at the comma. The removed key leaves no gap behind.
        QCOMPARE(readAll(file), QByteArray("; my settings\n"
                                           "[General]\n"
                                           "name=Smith, John\n"
                                           "advancedOptions=\"-c 1,2\"\n"
                                           "server_options = -x \"say hi\"\r\n"
                                           "\n"
                                           "[Other]\n"
                                           "x=1, 2\n"
                                           "y=new\n"
                                           "\n"
                                           "[Third]\n"
                                           "z=3\n"));
        Preferences reloaded(file);
        // The quotes belong to the file's form only, so they are not part of what is read.
        QCOMPARE(reloaded.stringForKey("advancedOptions").value_or(""), QString("-c 1,2"));
        QCOMPARE(reloaded.stringForKey("Other/x").value_or(""), QString("1, 2"));
    }

    // Earlier versions read the file with Qt's INI reader: what is written now reads the same
    // there, so going back a version loses nothing.
    void earlierReaderTakesWhatIsWritten_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("plain") << QVariant("Ana");
        QTest::newRow("comma") << QVariant("Smith, John");
        QTest::newRow("specials") << QVariant("-x \"a=b\"; [c] \\ #");
        QTest::newRow("blanks around") << QVariant(" a ");
        QTest::newRow("controls") << QVariant(
            "a\nb\tc\x01"
            "7");
        QTest::newRow("non-ASCII") << QVariant("Ana L\u00facia \u2603");
        QTest::newRow("at sign") << QVariant("@x");
        QTest::newRow("integer") << QVariant(12);
        QTest::newRow("boolean") << QVariant(true);
        // The second item holds a comma itself, so it has to be kept apart from the comma that
        // divides the items.
        QTest::newRow("list") << QVariant(QStringList{"a", "b, c"});
    }
    void earlierReaderTakesWhatIsWritten() {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // This store is a temporary, destroyed at the end of the statement, so its write is over
        // before QSettings opens the file.
        Preferences(file).setObject("key", value);
        QSettings earlier(file, QSettings::IniFormat);
        // A list of several items has no single text to compare, so it is checked item by item,
        // and this store too must give it back as a list.
        if (value.typeId() == QMetaType::QStringList) {
            QCOMPARE(earlier.value("key").toStringList(), value.toStringList());
            QCOMPARE(Preferences(file).objectForKey("key").toStringList(), value.toStringList());
        } else {
            // Compared as text because an INI line carries no type: the integer 12 comes back from
            // QSettings as "12".
            QCOMPARE(earlier.value("key").toString(), value.toString());
        }
    }

    // Two launchers (two stores here, each with its writer) and a hand edit on one file: each
    // changes only its own keys, and sees the others' at its next read.
    void changesMadeElsewhereSurvive() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        Preferences first(file);
        Preferences second(file);
        // Both stores were opened before the file existed and now write in turn. If either wrote
        // out just the keys it knows of, the other's would vanish.
        for (int i = 0; i < 20; ++i) {
            first.setInteger(QStringLiteral("first%1").arg(i), i);
            second.setInteger(QStringLiteral("second%1").arg(i), i);
        }
        first.waitForWrites();
        second.waitForWrites();
        QByteArray contents = readAll(file);
        // Without a line end here, the line added by hand would run on from the last value.
        QVERIFY(contents.endsWith('\n'));
        QVERIFY(writeFile(file, contents + "byhand=written while running\n"));
        // This store has been open all along, so it has to notice that the file changed under it.
        QCOMPARE(first.stringForKey("byhand").value_or("<none>"), QString("written while running"));
        first.setString("name", "Ana");
        first.waitForWrites();
        QCOMPARE(second.stringForKey("name").value_or("<none>"), QString("Ana"));
        QCOMPARE(second.integerForKey("first7"), 7);
        QCOMPARE(first.integerForKey("second19"), 19);

        // A fresh store knows only what the file holds, so these checks cannot be met from the
        // memory of the two writers.
        Preferences reloaded(file);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(reloaded.integerForKey(QStringLiteral("first%1").arg(i)), i);
            QCOMPARE(reloaded.integerForKey(QStringLiteral("second%1").arg(i)), i);
        }
        QCOMPARE(reloaded.stringForKey("byhand").value_or("<none>"),
                 QString("written while running"));
        // The raw line is checked as well, since `name` was written after the hand edit and that
        // write had to carry the line over unchanged.
        QVERIFY(readAll(file).contains("byhand=written while running\n"));
    }

    // Keys read together give what each gives read alone: values on disk, changed here and not
    // yet written, written (a number stays a number), removed, missing, and changed by another
    // store since the last look.
    void keysReadTogetherAsAlone() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        QVERIFY(writeFile(file, "[General]\nbyhand=Smith, John\ngone=1\nlater=old\n"));
        Preferences prefs(file);
        Preferences other(file);
        prefs.setInteger("written", 7);
        prefs.waitForWrites();
        // No wait follows this removal or the next value, so the reads below may come while both
        // are still unwritten and must count them all the same.
        prefs.removeObject("gone");
        prefs.setString("pending", "new");
        // Reading `later` now makes the store see the old value first, so that the other store's
        // change has to replace something already read.
        QCOMPARE(prefs.stringForKey("later").value_or("<none>"), QString("old"));
        other.setString("later", "changed elsewhere");
        other.waitForWrites();
        QThread::msleep(3);  // past the look that reads close together share
        const QStringList keys{"byhand", "written", "gone", "pending", "missing", "later"};
        // The joint read comes before the single ones, so it has to find the other store's change
        // by itself and not profit from a look they took.
        const QList<QVariant> together = prefs.objectsForKeys(keys);
        QList<QVariant> alone;
        for (const QString &key : keys)
            alone.append(prefs.objectForKey(key));
        QCOMPARE(together, alone);
        // The comparison above would also hold if both ways gave the text "7"; this makes sure
        // that the number kept its type.
        QCOMPARE(together.at(1).typeId(), QMetaType::Int);
        QCOMPARE(together.at(5).toString(), QString("changed elsewhere"));
        // Index 2 is the removed key and 4 the missing one. Each keeps its place as an invalid
        // value, so results line up with the keys asked for.
        QVERIFY(!together.at(2).isValid() && !together.at(4).isValid());
    }

    // A copy left by a launcher killed while writing holds the password: the next start takes
    // it away, and nothing else.
    void staleCopiesAreRemovedAtStart() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // A leftover copy is known by its name: the settings file's own name, a dot, then exactly
        // six letters or digits.
        const QStringList ours{"launcher.ini.Ab12Cd", "launcher.ini.XXXXXX"};
        // These names each miss the pattern in some way: a longer or shorter ending, a character
        // that is neither letter nor digit, or another file's name in front.
        const QStringList others{"launcher.ini.unreadable-20260101-000000",
                                 "launcher.ini.lock",
                                 "launcher.ini.Ab12C",
                                 "launcher.ini.Ab12Cd7",
                                 "launcher.ini.Ab-2Cd",
                                 "other.ini.Ab12Cd"};
        for (const QString &name : ours + others)
            QVERIFY(writeFile(dir.filePath(name), "server_password=hunter2\n"));
        // This name fits the pattern with six letters, but it is a folder and so must be left
        // alone.
        QVERIFY(QDir().mkpath(dir.filePath("launcher.ini.Folder")));
        QVERIFY(writeFile(file, "name=Ana\n"));
        Preferences prefs(file);
        prefs.waitForWrites();
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString &name : others + QStringList{"launcher.ini.Folder"})
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        // Starting the store and clearing up must not rewrite the settings file, which still lacks
        // a [General] line.
        QCOMPARE(readAll(file), QByteArray("name=Ana\n"));
    }

    // Qt's own INI reader and writer and this store agree on what a line means, "@" forms
    // included: each value is written by one and read by the other.
    void qtAndThisStoreAgree_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readHere");  // what this store reads of Qt's line
        QTest::newRow("at sign") << QVariant("@x") << QVariant("@x");
        QTest::newRow("two at signs") << QVariant("@@x") << QVariant("@@x");
        QTest::newRow("only an at sign") << QVariant("@") << QVariant("@");
        QTest::newRow("at sign and a comma") << QVariant("@a, b") << QVariant("@a, b");
        QTest::newRow("like Qt's invalid") << QVariant("@Invalid()") << QVariant("@Invalid()");
        QTest::newRow("like Qt's variant") << QVariant("@Variant(x)") << QVariant("@Variant(x)");
        // QSettings writes byte arrays in this very form, so the plain text has to be marked to
        // stay text.
        QTest::newRow("like Qt's bytes")
            << QVariant("@ByteArray(abc)") << QVariant("@ByteArray(abc)");
        // A list is given here as its items joined with a comma and a blank, which is how the test
        // compares it. At signs inside the items must come through unchanged.
        QTest::newRow("list with at signs")
            << QVariant(QStringList{"@a", "b", "@@c"}) << QVariant("@a, b, @@c");
        // Bytes written by Qt read here as text, decoded as UTF-8 in the next row, so their type
        // is not kept.
        QTest::newRow("bytes") << QVariant(QByteArray("abc")) << QVariant("abc");
        QTest::newRow("UTF-8 bytes")
            << QVariant(QByteArray("\xc3\xa9t\xc3\xa9")) << QVariant("\u00e9t\u00e9");
        QTest::newRow("quotes and commas")
            << QVariant("say \"hi\", @x") << QVariant("say \"hi\", @x");
        // An empty list reads here as no value at all; on Qt's side toStringList() still gives an
        // empty list.
        QTest::newRow("empty list") << QVariant(QStringList{}) << QVariant();
    }
    void qtAndThisStoreAgree() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, readHere);
        QTemporaryDir dir;
        const QString byQt = dir.filePath("qt.ini");
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the store on the next line finds it complete.
        QSettings(byQt, QSettings::IniFormat).setValue("key", value);
        const QVariant here = Preferences(byQt).objectForKey("key");
        // Where one text is expected but a list was read, the items are joined first: `@a`, `b`
        // and `@@c` become `@a, b, @@c`.
        if (readHere.typeId() == QMetaType::QString && here.typeId() == QMetaType::QStringList)
            QCOMPARE(here.toStringList().join(", "), readHere.toString());
        else
            QCOMPARE(here, readHere);

        // Now the other way round, in a file of its own so that nothing Qt wrote can help the
        // result.
        const QString byUs = dir.filePath("ours.ini");
        Preferences(byUs).setObject("key", value);
        const QVariant inQt = QSettings(byUs, QSettings::IniFormat).value("key");
        // A byte array is compared as text, since text is what this store's line gives Qt; lists
        // are compared item by item and the rest as they are.
        if (value.typeId() == QMetaType::QByteArray)
            QCOMPARE(inQt.toString(), readHere.toString());
        else if (value.typeId() == QMetaType::QStringList)
            QCOMPARE(inQt.toStringList(), value.toStringList());
        else
            QCOMPARE(inQt, value);
    }

    // Values of Qt's that hold no text read as none here, and their lines stay through rewrites.
    void qtValuesOfOtherTypesAreKept() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        {
            // The scope closes QSettings, which puts the three values on disk before the bytes are
            // taken.
            QSettings qt(file, QSettings::IniFormat);
            qt.setValue("size", QSize(3, 4));
            qt.setValue("table", QVariantMap{{"k", "v"}});
            qt.setValue("none", QVariant());
        }
        const QByteArray before = readAll(file);
        {
            Preferences prefs(file);
            // A value this store cannot express is no damage; were the file counted as broken, the
            // next write would set it aside.
            QVERIFY(!prefs.loadedBrokenFile());
            QVERIFY(!prefs.objectForKey("size").isValid());
            QVERIFY(!prefs.objectForKey("table").isValid());
            QVERIFY(!prefs.objectForKey("none").isValid());
            // This unrelated change forces a rewrite, which has to carry along lines whose values
            // read as nothing here.
            prefs.setString("name", "Ana");
        }
        QSettings qt(file, QSettings::IniFormat);
        QCOMPARE(qt.value("size").toSize(), QSize(3, 4));
        QCOMPARE(qt.value("table").toMap(), (QVariantMap{{"k", "v"}}));
        QCOMPARE(qt.value("name").toString(), QString("Ana"));
        // A line is looked for anywhere in the new file, so this shows that none was lost or
        // altered, not that their order held. It also covers `none`, which Qt is not asked for
        // above.
        for (const QByteArray &line : before.split('\n'))
            QVERIFY2(readAll(file).contains(line), line.constData());
    }

    // A rewrite keeps the file's own form: its byte-order mark, its line ends and a missing
    // last line end.
    void rewriteKeepsTheFilesForm_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The mark stays the first bytes of the file and must not be read as part of the section's
        // name, or the keys below would not be found.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[General]\nname=Ana\nfsaa=2\n")
            << QByteArray("\xEF\xBB\xBF[General]\nname=Bea\nfsaa=2\nversion=2\n");
        // Without a section line the keys still count as general ones, and the rewrite adds no
        // [General] of its own.
        QTest::newRow("byte-order mark before a key")
            << QByteArray("\xEF\xBB\xBFname=Ana\n")
            << QByteArray("\xEF\xBB\xBFname=Bea\nversion=2\n");
        QTest::newRow("CR LF") << QByteArray("[General]\r\nname=Ana\r\nfsaa=2\r\n")
                               << QByteArray("[General]\r\nname=Bea\r\nfsaa=2\r\nversion=2\r\n");
        // The line that was last now needs an end before the new key can follow, and the new last
        // line goes without one, as the old did.
        QTest::newRow("no last line end") << QByteArray("[General]\nfsaa=2\nname=Ana")
                                          << QByteArray("[General]\nfsaa=2\nname=Bea\nversion=2");
        QTest::newRow("CR LF, no last line end")
            << QByteArray("[General]\r\nname=Ana")
            << QByteArray("[General]\r\nname=Bea\r\nversion=2");
        // The byte 0xDB opens a two-byte UTF-8 sequence, but an equals sign follows. That sign
        // must still end the key, and the odd byte must be written back as it was, not as a
        // replacement character.
        QTest::newRow("a key that is a UTF-8 sequence cut short")
            << QByteArray("\xDB=v\nname=Ana\n") << QByteArray("\xDB=v\nname=Bea\nversion=2\n");
    }
    void rewriteKeepsTheFilesForm() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        QVERIFY(writeFile(file, before));
        {
            Preferences prefs(file);
            QVERIFY(!prefs.loadedBrokenFile());
            QCOMPARE(prefs.stringForKey("name").value_or("<none>"), QString("Ana"));
            // One key is replaced where it stands and one is new, so each row shows both kinds of
            // edit in the file's own form.
            prefs.setString("name", "Bea");
            prefs.setString("version", "2");
        }
        QCOMPARE(readAll(file), after);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("name").toString(), QString("Bea"));
    }

    void integersOutsideTheRangeReadAsZero_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("largest") << QVariant("2147483647") << 2147483647;
        // The LL suffix makes the number 64-bit before the minus is applied, since 2147483648
        // alone does not fit an int.
        QTest::newRow("smallest") << QVariant("-2147483648") << int(-2147483648LL);
        QTest::newRow("one past the largest") << QVariant("2147483648") << 0;
        QTest::newRow("one below the smallest") << QVariant("-2147483649") << 0;
        // This is read as a number, ten thousand million, and gives 0 for being out of range; it
        // must not stop at the leading 1.
        QTest::newRow("exponent") << QVariant("1e10") << 0;
        // Fractions are cut towards zero, so 12.7 gives 12 and the next row's -12.7 gives -12, not
        // -13.
        QTest::newRow("fraction") << QVariant("12.7") << 12;
        QTest::newRow("negative fraction") << QVariant("-12.7") << -12;
        // The fraction goes first and the range is judged after it: 2147483647.9 becomes
        // 2147483647, which still fits.
        QTest::newRow("just below the edge") << QVariant("2147483647.9") << 2147483647;
        QTest::newRow("not a number") << QVariant("nan") << 0;
        QTest::newRow("infinite") << QVariant("-inf") << 0;
        QTest::newRow("words") << QVariant("many") << 0;
        QTest::newRow("blanks around") << QVariant(" 7 ") << 7;
        // Some words stand for booleans, so `yes` gives 1, whereas `many` above is no such word
        // and gives 0.
        QTest::newRow("yes") << QVariant("yes") << 1;
        // Stored as a number, not text, and still 0: keeping just the low 32 bits would give
        // 705032704.
        QTest::newRow("64-bit number") << QVariant(qint64(5000000000LL)) << 0;
    }
    void integersOutsideTheRangeReadAsZero() {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        prefs.setObject("server_maxclients", stored);
        // Checked twice: here on the value as it was set, a 64-bit number in one row, and below on
        // what a new store reads from the file. Both must give the same answer.
        QCOMPARE(prefs.integerForKey("server_maxclients"), expected);
        prefs.waitForWrites();
        QCOMPARE(Preferences(prefs.filePath()).integerForKey("server_maxclients"), expected);
    }

    // A FIFO would block the open until some writer came, before any window; a folder cannot be
    // read at all. Both count as a broken file, set aside at the first write.
    void somethingOtherThanAFileAtThePath_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
    }
    void somethingOtherThanAFileAtThePath() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // The folder is given another inside it, so that it is not empty and cannot be got rid of
        // by a plain directory removal.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(file + "/inner"));
        // The expected warning is announced before the store opens, as that is when it comes. The
        // test also fails if it never does.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file"));
        std::unique_ptr<Preferences> prefs;
        // The store is built on a thread of its own, so that a blocked open shows as a failed
        // check after ten seconds instead of hanging the whole test run.
        QThread *opener = QThread::create([&] { prefs = std::make_unique<Preferences>(file); });
        opener->start();
        const bool finished = opener->wait(QDeadlineTimer(10000));
        if (!finished) {
            // Unblock the reader so the test can end; the fault is already shown.
            QFile writer(file);
            writer.open(QIODevice::WriteOnly);
            opener->wait();
        }
        // Both paths have waited for the thread by now; deleting a QThread that still runs would
        // end the program.
        delete opener;
        QVERIFY2(finished, "reading the preferences hung");
        QVERIFY(prefs->loadedBrokenFile());
        QCOMPARE(prefs->stringForKey("name").value_or("<none>"), QString("<none>"));
        prefs->setString("name", "Player");
        // Asked straight after the change with no waitForWrites(), so the answer has to cover the
        // write just queued. The checks of the disk below depend on that too.
        QVERIFY(!prefs->lastWriteFailed());
        QVERIFY(QFileInfo(file).isFile());
        // QDir leaves special files such as a FIFO out of its listing unless QDir::System is
        // given.
        const QStringList aside =
            QDir(dir.path())
                .entryList({"launcher.ini.unreadable-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        // What was set aside must be the very thing that stood there: for the FIFO neither a file
        // nor a folder, so the right side is true, and for the folder false.
        QCOMPARE(kind == "fifo", QFileInfo(dir.filePath(aside.first())).isFile() == false &&
                                     !QFileInfo(dir.filePath(aside.first())).isDir());
        QCOMPARE(Preferences(file).stringForKey("name").value_or(""), QString("Player"));
    }

    void changeSignalNamesTheKey() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        // The signals are counted with no event loop run and no wait, so they have to come during
        // the calls themselves, not once the file is written.
        QSignalSpy spy(&prefs, &Preferences::changed);
        prefs.setString("name", "Player");
        prefs.setBool("userdir", true);
        prefs.removeObject("name");
        // A removal counts as a change like any other and gives the third signal.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QString("name"));
        QCOMPARE(spy.at(1).at(0).toString(), QString("userdir"));
        QVERIFY(!prefs.stringForKey("name").has_value());
    }

    void fileIsPrivateToItsOwner() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        Preferences prefs(file);
        prefs.setString("server_password", "hunter2");
        prefs.waitForWrites();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask leaves the permission bits alone, without the file type that st_mode also
        // holds. 0600 lets the owner read and write and shuts out group and others.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // Rewrites keep it private.
        prefs.setString("name", "x");
        prefs.waitForWrites();
        // The path is looked up again because a rewrite may put a new file in its place, and that
        // one needs the same mode.
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void unreadableFileIsKeptBeforeTheFirstWrite_data() {
        QTest::addColumn<QByteArray>("contents");
        // One line that is neither section, key nor comment is enough to make the whole file count
        // as broken, though the lines before it are good.
        QTest::newRow("stray line") << QByteArray("[General]\nname=Ana\nthis is not ini\n");
        // The literal has 12 bytes of its own; the length 13 takes in its closing NUL, so the junk
        // holds a zero byte too.
        QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe garbage", 13);
    }
    void unreadableFileIsKeptBeforeTheFirstWrite() {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        QVERIFY(writeFile(file, contents));
        Preferences prefs(file);
        QVERIFY(prefs.loadedBrokenFile());
        QCOMPARE(readAll(file), contents);  // reading alone leaves it as it was
        prefs.setString("name", "Player");
        prefs.waitForWrites();
        // Exactly one copy is expected, and it must hold the old bytes unchanged, so that the user
        // can still rescue settings from it.
        const QStringList aside = QDir(dir.path()).entryList({"launcher.ini.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(dir.filePath(aside.first())), contents);
        QCOMPARE(Preferences(file).stringForKey("name").value_or(""), QString("Player"));
        // A new store finds a good file, so later writes have no reason to set anything aside
        // again.
        QVERIFY(!Preferences(file).loadedBrokenFile());
    }

    void emptyFileIsNotBroken() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        // A file with no bytes has no keys, but nothing in it is unreadable either, so there is
        // nothing worth keeping a copy of when it is first written.
        QVERIFY(writeFile(file, ""));
        Preferences prefs(file);
        QVERIFY(!prefs.loadedBrokenFile());
        prefs.setInteger("fsaa", 4);
        prefs.waitForWrites();
        QVERIFY(QDir(dir.path()).entryList({"launcher.ini.unreadable-*"}).isEmpty());
    }

    void failedWriteIsReported() {
        QTemporaryDir dir;
        // A file standing where the folder should be: no user, root included, can write there.
        QVERIFY(writeFile(dir.filePath("config"), "not a folder"));
        // The store would have to make a folder below `config`, which is a plain file, so the
        // write cannot begin.
        Preferences prefs(dir.filePath("config/vantamere/launcher.ini"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Preferences not saved to .*: Not a directory"));
        prefs.setString("name", "Player");
        // There is no wait before this question, so it must not answer until the write has been
        // tried.
        QVERIFY(prefs.lastWriteFailed());
        QVERIFY(prefs.lastWriteError().contains("Not a directory"));
        QCOMPARE(prefs.stringForKey("name").value_or(""), QString("Player"));  // kept in memory
        // The file in the way is left as it was, not replaced by a folder to make room.
        QCOMPARE(readAll(dir.filePath("config")), QByteArray("not a folder"));
    }

    void readsAreSafeFromAnotherThread() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        std::atomic<bool> stop = false;
        std::atomic<int> reads = 0;
        // The reader takes no lock of its own, so keeping reads and writes apart is left to the
        // store.
        QThread *reader = QThread::create([&] {
            while (!stop) {
                (void)prefs.boolForKey("userdir");
                (void)prefs.stringForKey("name");
                ++reads;
            }
        });
        reader->start();
        // Writing starts once the reader has been through its loop at least once; otherwise all
        // fifty changes could be over before the thread got going, and nothing would overlap.
        while (reads == 0)
            QThread::yieldCurrentThread();
        // The values alternate, and the last one, for i = 49, is 49 % 2 = 1, which is the true
        // expected at the end.
        for (int i = 0; i < 50; ++i)
            prefs.setBool("userdir", i % 2);
        prefs.waitForWrites();
        stop = true;
        // The reader uses `prefs`, `stop` and `reads` by reference, so it has to end before these
        // locals do.
        reader->wait();
        delete reader;
        QVERIFY(reads > 0);
        QCOMPARE(prefs.boolForKey("userdir"), true);
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
