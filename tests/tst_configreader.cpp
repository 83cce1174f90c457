// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "Launcher.h"
#include "core/settings/ConfigReader.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

using Settings = QHash<QString, QString>;

namespace {

// Records as comparable text, in a fixed order (the dictionary's order is not fixed).
QStringList describe(const QVariantList &records) {
    QStringList out;
    for (const QVariant &record : records) {
        const QVariantMap map = record.toMap();
        // A binding reads as "edit|G|act". A plain bind has an empty mode and begins with the bar,
        // as in "|SPACE|act".
        out.append(map.value("mode").toString() + u'|' + map.value("key").toString() + u'|' +
                   map.value("action").toString());
    }
    out.sort();
    return out;
}

}  // namespace

// The tests climb from one text to the whole launcher. scanText() turns lines into a dictionary,
// read() chooses the files and merges them in order, keyBindings() turns "bind." entries into
// records, and the last test follows the result to the table on the Keys page. Entries are named
// after the command and the key, such as "editbind.E", and a later line or file replaces an
// earlier value.
class ConfigReaderTest : public QObject {
    Q_OBJECT
  private slots:
    // What the lines of one file store, as the whole dictionary they produce.
    void scanText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Settings>("expected");

        QTest::newRow("empty text") << QByteArray() << Settings{};
        QTest::newRow("blank lines are ignored") << QByteArray("\n  \n\t\r\n") << Settings{};
        // A known command with no value still makes an entry. This differs from an absent line,
        // which scanText() leaves out of the dictionary.
        QTest::newRow("name without value") << QByteArray("name") << Settings{{"name", ""}};
        QTest::newRow("gamma without value is created")
            << QByteArray("gamma\n") << Settings{{"gamma", ""}};
        // Stored as written: turned into a number and back, it would lose its final zero.
        QTest::newRow("gamma kept as text")
            << QByteArray("gamma 1.50") << Settings{{"gamma", "1.50"}};
        // Without quotes the second word ends at the blank, so "Wren" is dropped as the unused
        // rest of the line.
        QTest::newRow("two-word name needs quotes")
            << QByteArray("name Nimbus Wren\nteam \"azure sky\"")
            << Settings{{"name", "Nimbus"}, {"team", "azure sky"}};
        QTest::newRow("last line wins") << QByteArray("name one\nname two\nbind A x\nbind A y")
                                        << Settings{{"name", "two"}, {"bind.A", "y"}};
        // The quotes are not part of the key, so the three lines share the entry "bind.A" and the
        // last one stays.
        QTest::newRow("key forms store the same entry")
            << QByteArray("bind A [ one ]\nbind \"A\" [ two ]\nbind \"A\"[ three ]")
            << Settings{{"bind.A", "[ three ]"}};
        // The command is part of the entry's name, so the same key can hold one action for each of
        // the three commands.
        QTest::newRow("three binding commands")
            << QByteArray("bind E x\neditbind E y\nspecbind E z")
            << Settings{{"bind.E", "x"}, {"editbind.E", "y"}, {"specbind.E", "z"}};
        // With no key the name ends at the full stop. keyBindings() turns such an entry into a
        // record with an empty key.
        QTest::newRow("bind alone stores an empty entry")
            << QByteArray("bind") << Settings{{"bind.", ""}};
        QTest::newRow("quoted key with blanks")
            << QByteArray("bind \"KP 1\" [ x ]") << Settings{{"bind.KP 1", "[ x ]"}};
        QTest::newRow("other capitalisation ignored")
            << QByteArray("Name x\nBIND A y\nBind A z\nGamma 3") << Settings{};
        // The third line is ignored because the first word keeps its quotes, and the fourth
        // because a command must match as a whole and not by its beginning.
        QTest::newRow("unknown commands and comments ignored")
            << QByteArray("sensitivity 7\n// name x\n\"name\" y\nnamex z") << Settings{};
        // A binding stores the rest of the line, where the carriage return is kept. A name stores
        // the second word, which the carriage return ends.
        QTest::newRow("CRLF: carriage return ends the action, not the name")
            << QByteArray("name Nimbus\r\nbind A [ jump ]\r\n")
            << Settings{{"name", "Nimbus"}, {"bind.A", "[ jump ]\r"}};
        // This is one line to the scanner: "name", "a" and a rest of "bind A x" that a name does
        // not use.
        QTest::newRow("lone carriage returns do not split lines")
            << QByteArray("name a\rbind A x") << Settings{{"name", "a"}};
        QTest::newRow("no final line feed")
            << QByteArray("bind A x\nbind B y") << Settings{{"bind.A", "x"}, {"bind.B", "y"}};
        // The length of 22 covers both lines, 12 bytes for the first with its line feed and 10 for
        // the second. Without it the text would end at the first NUL.
        QTest::newRow("NUL bytes are blanks")
            << QByteArray("name\0Nimbus\nbind\0A\0x\0y", 22)
            << Settings{{"name", "Nimbus"}, {"bind.A", QString::fromLatin1("x\0y", 3)}};
        QTest::newRow("UTF-8 name")
            << QByteArray("name \"J\xc3\xb6rg \xe2\x98\x85\"")
            << Settings{{"name", QString::fromUtf8("J\xc3\xb6rg \xe2\x98\x85")}};
        // The byte 0xf6 is not valid UTF-8 here, so the word is read as Latin-1 and gives the same
        // letter as the UTF-8 bytes 0xc3 0xb6.
        QTest::newRow("Latin-1 name")
            << QByteArray("name J\xf6rg") << Settings{{"name", QString::fromUtf8("J\xc3\xb6rg")}};
        // The key is valid UTF-8 and is read as such, while the action falls back to Latin-1.
        // Decoding the line as one piece would spoil the key as well.
        QTest::newRow("stray byte spoils only its own word")
            << QByteArray("bind \xc3\xa9 [ say \xff ]")
            << Settings{{"bind.\xc3\xa9", QString::fromLatin1("[ say \xff ]")}};
        // The mark is skipped at the start of the text only. On the second line its bytes count as
        // word characters, so the first word is not "team" and the line is ignored.
        QTest::newRow("byte-order mark before the first command")
            << QByteArray("\xEF\xBB\xBFname Nimbus\n\xEF\xBB\xBFteam azure")
            << Settings{{"name", "Nimbus"}};
        QTest::newRow("binary noise")
            << QByteArray("\x00\xff\x01\n\x89PNG\r\n\x1a\n", 12) << Settings{};
    }
    void scanText() {
        QFETCH(QByteArray, text);
        QFETCH(Settings, expected);
        // Begins empty, so the comparison covers exactly what scanText() added and would show an
        // entry too many as well as one missing.
        Settings settings;
        ConfigReader::scanText(text, settings);
        QCOMPARE(settings, expected);
    }

    // Which files are read, in which order, from which folder. Each file sets values that tell
    // where they came from.
    void read_data() {
        // Created; "=" empty, "/" a folder in its place, "|" a FIFO in its place.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<bool>>("modes");  // the mode, as asked for file 1 and file 2
        QTest::addColumn<bool>("userFolderFound");
        QTest::addColumn<Settings>("expected");

        const QStringList all{"game/config.cfg", "game/autoexec.cfg", "game/data/defaults.cfg",
                              "user/config.cfg", "user/autoexec.cfg"};
        // No file sets team, yet it is expected as empty: read() provides name and team even when
        // no line does, which scanText() alone does not.
        const Settings gameRead{{"name", "game-config"},
                                {"team", ""},
                                {"bind.A", "game-config"},
                                {"bind.B", "game-autoexec"}};
        // The defaults bind B too, but the autoexec value stays, so autoexec is read after
        // whatever took the place of config.
        const Settings defaultsRead{{"name", "defaults"},
                                    {"team", ""},
                                    {"bind.A", "defaults"},
                                    {"bind.B", "game-autoexec"},
                                    {"bind.C", "defaults"}};

        QTest::newRow("game folder") << all << QList<bool>{false} << true << gameRead;
        // The user folder replaces the game folder instead of adding to it, so the game's binding
        // of A does not appear.
        QTest::newRow("user folder")
            << all << QList<bool>{true} << true
            << Settings{{"name", "user-config"}, {"team", ""}, {"bind.B", "user-autoexec"}};
        QTest::newRow("missing config falls back to defaults")
            << QStringList{"game/autoexec.cfg", "game/data/defaults.cfg"} << QList<bool>{false}
            << true << defaultsRead;
        QTest::newRow("folder in place of config falls back to defaults")
            << QStringList{"game/config.cfg/", "game/autoexec.cfg", "game/data/defaults.cfg"}
            << QList<bool>{false} << true << defaultsRead;
        // Opening a FIFO to read normally blocks until something opens it to write, and nothing
        // here ever does. A reader that did so would hang the test.
        QTest::newRow("FIFO in place of config falls back to defaults, without waiting")
            << QStringList{"game/config.cfg|", "game/autoexec.cfg", "game/data/defaults.cfg"}
            << QList<bool>{false} << true << defaultsRead;
        // What counts is whether the file can be read, not whether it says anything. An empty
        // config is a valid one, so name stays empty and the defaults are not used.
        QTest::newRow("empty config keeps defaults out")
            << QStringList{"game/config.cfg=", "game/autoexec.cfg", "game/data/defaults.cfg"}
            << QList<bool>{false} << true
            << Settings{{"name", ""}, {"team", ""}, {"bind.B", "game-autoexec"}};
        // The defaults exist in the game folder alone, so they are taken from there in either
        // mode. The game's own config is still left out.
        QTest::newRow("user folder without config takes the game's defaults")
            << QStringList{"game/config.cfg", "game/data/defaults.cfg", "user/autoexec.cfg"}
            << QList<bool>{true} << true
            << Settings{{"name", "defaults"},
                        {"team", ""},
                        {"bind.A", "defaults"},
                        {"bind.B", "user-autoexec"},
                        {"bind.C", "defaults"}};
        // With no user folder, both user files count as missing. The config falls back to the
        // defaults, autoexec has no fallback, and so B keeps its default value. The game's config
        // and autoexec are not used in their place.
        QTest::newRow("user folder mode but no user folder") << all << QList<bool>{true} << false
                                                             << Settings{{"name", "defaults"},
                                                                         {"team", ""},
                                                                         {"bind.A", "defaults"},
                                                                         {"bind.B", "defaults"},
                                                                         {"bind.C", "defaults"}};
        QTest::newRow("unreadable autoexec has no fallback")
            << QStringList{"game/config.cfg", "game/autoexec.cfg/", "game/data/defaults.cfg"}
            << QList<bool>{false} << true
            << Settings{{"name", "game-config"}, {"team", ""}, {"bind.A", "game-config"}};
        // Even with nothing to read the two entries exist, so callers can look them up without a
        // special case.
        QTest::newRow("nothing readable") << QStringList{"game/config.cfg/"} << QList<bool>{false}
                                          << true << Settings{{"name", ""}, {"team", ""}};
        // The first answer is used for config and the second for autoexec, so the two files can
        // come from different folders when the preference changes between them.
        QTest::newRow("mode asked anew: user config, game autoexec")
            << all << QList<bool>{true, false} << true
            << Settings{{"name", "user-config"}, {"team", ""}, {"bind.B", "game-autoexec"}};
        QTest::newRow("mode asked anew: game config, user autoexec")
            << all << QList<bool>{false, true} << true
            << Settings{{"name", "game-config"},
                        {"team", ""},
                        {"bind.A", "game-config"},
                        {"bind.B", "user-autoexec"}};
    }
    void read() {
        QFETCH(QStringList, files);
        QFETCH(QList<bool>, modes);
        QFETCH(bool, userFolderFound);
        QFETCH(Settings, expected);

        // Each value names the file it came from, so a wrong entry in the result shows which file
        // was read by mistake. The bindings overlap on purpose: B stands in the defaults and in
        // both autoexec files.
        const QHash<QString, QByteArray> contents{
            {"game/config.cfg", "name game-config\nbind A game-config\n"},
            {"game/autoexec.cfg", "bind B game-autoexec\n"},
            {"game/data/defaults.cfg",
             "name defaults\nbind A defaults\nbind B defaults\nbind C defaults\n"},
            {"user/config.cfg", "name user-config\n"},
            {"user/autoexec.cfg", "bind B user-autoexec\n"},
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir().mkpath(dir.filePath("game"));
        QDir().mkpath(dir.filePath("user"));
        // A copy, because the marker at the end is cut off before the name is used as a path.
        for (QString file : files) {
            if (file.endsWith(u'/')) {
                // The slash may stay, as mkpath() accepts it, and the folder then has the name of
                // the file it replaces.
                QVERIFY(QDir().mkpath(dir.filePath(file)));
            } else if (file.endsWith(u'|')) {
                file.chop(1);
                QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(file)).constData(), 0600), 0);
            } else if (file.endsWith(u'=')) {
                file.chop(1);
                // A name marked "=" gets no content, whatever the table above holds for it.
                QVERIFY(writeFile(dir.filePath(file), {}));
            } else {
                QVERIFY(writeFile(dir.filePath(file), contents.value(file)));
            }
        }

        int asked = 0;
        // The callback answers with the next mode at each call and stays at the last one. With
        // {true, false} the first call gets true and later ones false, while a list of one gives
        // the same answer throughout.
        const ConfigReader reader(
            dir.filePath("game"),
            userFolderFound ? std::optional<QString>(dir.filePath("user")) : std::nullopt,
            [&] { return modes.at(std::min<qsizetype>(asked++, modes.size() - 1)); });
        QCOMPARE(reader.read(), expected);
        // Guards the rows with a single mode as well: a reader that asked once and kept the answer
        // would still give the right dictionary there.
        QVERIFY(asked >= 2);
    }

    void getKeys_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("records");  // mode|key|action

        QTest::newRow("bind") << "bind.SPACE" << QStringList{"|SPACE|act"};
        // Whatever stands before "bind." becomes the mode, whether or not it is a known one.
        QTest::newRow("one character before") << "xbind.A" << QStringList{"x|A|act"};
        QTest::newRow("editbind") << "editbind.G" << QStringList{"edit|G|act"};
        QTest::newRow("specbind") << "specbind.MOUSE1" << QStringList{"spec|MOUSE1|act"};
        // Five characters are the most that may come before "bind.". The next row has six and
        // gives no record.
        QTest::newRow("five characters before") << "abcdebind.A" << QStringList{"abcde|A|act"};
        QTest::newRow("six characters before") << "abcdefbind.A" << QStringList{};
        QTest::newRow("empty key name") << "bind." << QStringList{"||act"};
        // The first "bind." divides the name, so the second one belongs to the key.
        QTest::newRow("key name holding the marker")
            << "xbind.bind.y" << QStringList{"x|bind.y|act"};
        // The full stop is part of what is searched for, so "bindA" is no binding, and neither is
        // an entry that merely contains the letters.
        QTest::newRow("no full stop") << "bindA" << QStringList{};
        QTest::newRow("other capitalisation") << "Bind.A" << QStringList{};
        QTest::newRow("not a binding") << "gamma" << QStringList{};
    }
    void getKeys() {
        QFETCH(QString, entry);
        QFETCH(QStringList, records);
        // Name and team are always in the dictionary that read() gives, so they are here too and
        // must yield no record of their own.
        const Settings settings{{"name", "Nimbus"}, {"team", "azure"}, {entry, "act"}};
        QCOMPARE(describe(ConfigReader::keyBindings(settings)), records);
    }

    void getKeysOfNameAndTeamOnly() {
        QVERIFY(ConfigReader::keyBindings({{"name", ""}, {"team", ""}}).isEmpty());
    }

    // A whole file that is binary or huge still yields what its lines say.
    void readLargeAndBinaryFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray noise(4 << 20, '\0');
        // A fixed formula and not a random source, so a failure comes back the same on the next
        // run.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 2654435761u) >> 13);
        // The line feed after the noise makes the name start a line of its own. As the last line
        // wins, a name that the noise happened to spell could not replace it. The megabyte of x at
        // the end is one unknown word without a final line feed.
        const QByteArray config = noise + "\nname \"after noise\"\n" + QByteArray(1 << 20, 'x');
        QVERIFY(writeFile(dir.filePath("game/config.cfg"), config));
        QVERIFY(writeFile(dir.filePath("game/autoexec.cfg"), "bind A " + QByteArray(1 << 20, 'y')));
        const Settings settings =
            ConfigReader(dir.filePath("game"), std::nullopt, [] { return false; }).read();
        QCOMPARE(settings.value("name"), QString("after noise"));
        // The action is stored at full length, so no limit on the length of a line cuts it.
        QCOMPARE(settings.value("bind.A").size(), qsizetype(1 << 20));
    }

    // The launcher reads the game folder beside its bundle, or the user folder when the "userdir"
    // preference says so, and the sample game's bindings reach the Keys page.
    void launcherReadsItsFolders() {
        TestHome home;
        QVERIFY(copyTree(QStringLiteral(FIXTURES_DIR "/sample-game/config.cfg"),
                         home.gameFolder() + "/config.cfg"));
        QVERIFY(copyTree(QStringLiteral(FIXTURES_DIR "/sample-game/autoexec.cfg"),
                         home.gameFolder() + "/autoexec.cfg"));
        // Written before the first read, while the preference is still off, so the first check
        // also shows that this file is left alone.
        QVERIFY(writeFile(home.userFolder() + "/config.cfg", "name \"From User\"\n"));
        {
            // The scope ends this launcher before the second one is created.
            Launcher launcher(WindowDescription::load());
            Settings settings = launcher.readConfigFiles();
            QCOMPARE(settings.value("name"), QString("Nimbus Wren"));
            QCOMPARE(settings.value("bind.T"), QString("[ saycommand /team ]"));
            const QStringList keys = describe(launcher.getKeys(settings));
            // One binding of each command is looked for, which shows the three modes: empty,
            // "edit" and "spec".
            QVERIFY(keys.contains("|F12|[ screenshot ]"));
            QVERIFY(keys.contains("edit|DELETE|[ editdel ]"));
            QVERIFY(keys.contains("spec|MOUSE2|[ nextfollow -1 ]"));

            // The launcher stays the same, so the preference must be asked again at the next read
            // and not kept from its creation.
            Preferences::standard().setBool("userdir", true);
            settings = launcher.readConfigFiles();
            // The user folder has one line and no bindings, so an entry left over from the game
            // folder would show here.
            QCOMPARE(settings, (Settings{{"name", "From User"}, {"team", ""}}));
        }
        // Preferences are shared by the whole process and outlive the launcher. Left on, the
        // second launcher would read the user folder and have no keys to show.
        Preferences::standard().setBool("userdir", false);
        {
            Launcher launcher(WindowDescription::load());
            launcher.awakeFromNib();
            auto *table = outlets(launcher).view3()->findChild<QTableView *>("keys");
            QVERIFY(table);
            // The table has to show as many rows as the list behind it holds, which a table
            // without its model connected would not.
            QCOMPARE(table->model()->rowCount(), outlets(launcher).keys()->content().size());
            // Compares the page with a fresh read of the files. Both go through describe(), as the
            // order of the records is not fixed.
            QCOMPARE(describe(outlets(launcher).keys()->content()),
                     describe(launcher.getKeys(launcher.readConfigFiles())));
            // The comparisons above would also hold for two empty lists, so a least number of
            // bindings is asked for.
            QVERIFY(outlets(launcher).keys()->content().size() >= 12);
        }
    }
};

QTEST_MAIN(ConfigReaderTest)
#include "tst_configreader.moc"
