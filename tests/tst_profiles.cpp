// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/profiles/ProfileApply.h"
#include "core/profiles/ProfileName.h"
#include "core/profiles/ProfileStore.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"

using Problem = ProfileName::Problem;
// QTest::addColumn and QFETCH find a column's type through Qt's meta-type system, so the enum is
// declared to it at global scope, ahead of the tables that use it.
Q_DECLARE_METATYPE(ProfileName::Problem)

namespace {

// The texts are picked to strain the storage format: double quotes in the name, an equals sign
// inside single quotes, and a line break in the environment. Fullscreen and userdir stay at their
// defaults.
ProfileSettings laptop() {
    ProfileSettings s;
    s.resolution = QStringLiteral("1280 x 720");
    s.fsaa = 2;
    s.shader = 1;
    s.playerName = QStringLiteral("Sam \"the\" Laptop");
    s.advancedOptions = QStringLiteral("-k -j");
    s.runThrough = QStringLiteral("env 'A=1 2'");
    s.environment = QStringLiteral("DRI_PRIME=1\nMANGOHUD=1");
    return s;
}

// Sets fullscreen and userdir, which laptop() leaves alone, and leaves fsaa, shader and the option
// texts at their defaults, so a value carried over from one profile to the other shows up in a
// comparison.
ProfileSettings desk() {
    ProfileSettings s;
    s.resolution = QStringLiteral("1920 x 1080");
    s.fullscreen = 1;
    s.playerName = QStringLiteral("Desk");
    s.userdir = true;
    return s;
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of its
// _data twin. One object serves them all, so the tests share the directory and the file path in
// it.
class ProfilesTest : public QObject {
    Q_OBJECT
  private slots:
    void names_data();
    void names();
    void storedProfilesComeBack();
    void renameAndRemoveKeepTheOthers();
    void handEditedGarbageIsLeftOut();
    void handEditedGarbageIsToldOnce();
    void applyWritesTheLiveKeys();
    void resolutionNotOffered_data();
    void resolutionNotOffered();

  private:
    QTemporaryDir dir;
    // The path is the same for every test, so each test that uses the file removes it first;
    // otherwise profiles saved by an earlier test would be read back.
    QString file() const { return dir.filePath(QStringLiteral("launcher.ini")); }
};

void ProfilesTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Problem>("problem");
    QTest::newRow("plain") << "Laptop" << Problem::None;
    QTest::newRow("blanks around are cut") << "  Laptop  " << Problem::None;
    QTest::newRow("slash, equals, quotes") << "a/b=c \"d\" 'e'" << Problem::None;
    QTest::newRow("emoji") << QString::fromUtf8("Couch \U0001F3AE") << Problem::None;
    QTest::newRow("empty") << "" << Problem::Empty;
    // Blanks at the ends are cut before the check for emptiness, so the tab here gives Empty,
    // while a tab between letters gives ControlCharacter.
    QTest::newRow("only blanks") << " \t " << Problem::Empty;
    QTest::newRow("line break") << "a\nb" << Problem::ControlCharacter;
    QTest::newRow("tab inside") << "a\tb" << Problem::ControlCharacter;
    QTest::newRow("1000 characters") << QString(1000, u'x') << Problem::TooLong;
    // Each of these emoji takes two UTF-16 units, so the QString has a size of 128. The limit of
    // 64 therefore has to count code points, not QString::size().
    QTest::newRow("64 emoji are 64 characters")
        << QString::fromUtf8("\U0001F3AE").repeated(64) << Problem::None;
    QTest::newRow("65 characters") << QString(65, u'x') << Problem::TooLong;
    QTest::newRow("Default, any case") << "dEfAuLt" << Problem::Reserved;
    QTest::newRow("taken, other case") << "LAPTOP" << Problem::Taken;
}

void ProfilesTest::names() {
    QFETCH(QString, name);
    QFETCH(Problem, problem);
    // Only this row is checked against a list holding "laptop"; the others, the plain "Laptop"
    // among them, are checked against "Desk". The row is found by its tag, so both texts must
    // change together.
    const bool taken = QTest::currentDataTag() == QByteArray("taken, other case");
    QCOMPARE(ProfileName::check(name, taken ? QStringList{"laptop"} : QStringList{"Desk"}),
             problem);
}

void ProfilesTest::storedProfilesComeBack() {
    QFile::remove(file());
    {
        // The inner block ends the life of these two objects, so the checks after it run on a
        // store newly built from the same path.
        Preferences prefs(file());
        ProfileStore store(prefs);
        QVERIFY(store.save({QStringLiteral("Laptop"), laptop()}));
        QVERIFY(store.save({QStringLiteral("Desk"), desk()}));
        QVERIFY(!store.save({QStringLiteral("default"), desk()}));
        // Saving under a taken name, in another case, replaces that profile.
        ProfileSettings changed = laptop();
        changed.fsaa = 8;
        QVERIFY(store.save({QStringLiteral("LAPTOP"), changed}));
        store.setChosen(QStringLiteral("Desk"));
        store.setDefaultSettings(desk());
    }
    Preferences again(file());
    ProfileStore store(again);
    // Saving as "LAPTOP" replaced the settings only: the profile keeps its first place and its old
    // spelling.
    QCOMPARE(store.names(), (QStringList{"Laptop", "Desk"}));
    ProfileSettings expected = laptop();
    expected.fsaa = 8;
    QVERIFY(store.find(QStringLiteral("laptop"))->settings == expected);
    QVERIFY(store.find(QStringLiteral("Desk"))->settings == desk());
    QCOMPARE(store.chosen(), std::optional<QString>("Desk"));
    QVERIFY(store.defaultSettings() == desk());

    // The documented form: one list of field=value texts a profile, in the [profiles] section.
    QFile f(file());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY2(text.contains("[profiles]\n"), text.constData());
    QVERIFY2(text.contains("2=\"name=Desk\", \"resolution=1920 x 1080\", \"fullscreen=1\""),
             text.constData());
    // The line break is written as a backslash and an n, so the entry stays on one line of the
    // file.
    QVERIFY2(text.contains("\"environment=DRI_PRIME=1\\nMANGOHUD=1\""), text.constData());
}

void ProfilesTest::renameAndRemoveKeepTheOthers() {
    QFile::remove(file());
    Preferences prefs(file());
    prefs.setString(PreferenceKeys::serverPassword, QStringLiteral("secret"));
    ProfileStore store(prefs);
    for (const char *name : {"One", "Two", "Three"})
        QVERIFY(store.save({QString::fromLatin1(name), laptop()}));
    store.setChosen(QStringLiteral("Two"));
    // "three" differs from the stored "Three" only in case, so the name counts as taken and the
    // rename is refused.
    QVERIFY(!store.rename(QStringLiteral("Two"), QStringLiteral("three")));
    QVERIFY(!store.rename(QStringLiteral("Two"), QStringLiteral("")));
    // The old name is found whatever its case and the new one is trimmed. The profile keeps its
    // place, and the choice follows it to the new name.
    QVERIFY(store.rename(QStringLiteral("two"), QStringLiteral(" Zwei ")));
    QCOMPARE(store.names(), (QStringList{"One", "Zwei", "Three"}));
    QCOMPARE(store.chosen(), std::optional<QString>("Zwei"));
    store.remove(QStringLiteral("ZWEI"));
    QCOMPARE(store.names(), (QStringList{"One", "Three"}));
    QVERIFY(!store.chosen());
    // Three profiles have become two, so the third entry has to go from the file too, or a later
    // read would bring it back as a profile.
    QVERIFY(!prefs.objectForKey(QStringLiteral("profiles/3")).isValid());
    QCOMPARE(prefs.stringForKey(PreferenceKeys::serverPassword), std::optional<QString>("secret"));
}

void ProfilesTest::handEditedGarbageIsLeftOut() {
    QFile::remove(file());
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Entry 1 has no field, 3 an empty name, 5 repeats "Good" in another case and 7 has a line
    // break in its name, so only 2 and 9 are usable. The gaps in the numbering must not end the
    // reading. @Invalid() is how QSettings writes an invalid QVariant.
    f.write(
        "name=Player\n"
        "profile=Gone\n"
        "[profiles]\n"
        "1=garbage\n"
        "2=\"name=Good\", \"fsaa=banana\", \"userdir=maybe\", \"shader=2\", \"colour=red\", "
        "\"nofield\"\n"
        "3=\"name=\", \"fsaa=2\"\n"
        "5=\"name=good\", \"fsaa=4\"\n"
        "7=\"name=a\\nb\"\n"
        "9=\"name=Later\", \"fullscreen=1\"\n"
        "default=@Invalid()\n");
    // Closing flushes the buffered text to disk before Preferences reads the file.
    f.close();
    Preferences prefs(file());
    ProfileStore store(prefs);
    QCOMPARE(store.names(), (QStringList{"Good", "Later"}));
    const ProfileSettings good = store.find(QStringLiteral("Good"))->settings;
    // A value that cannot be read costs only its own field: fsaa and userdir fall back to their
    // defaults, while shader from the same entry is kept.
    QCOMPARE(good.fsaa, 0);
    QCOMPARE(good.shader, 2);
    QCOMPARE(good.userdir, false);
    QVERIFY(!store.chosen());  // "Gone" is no profile
    QVERIFY(!store.defaultSettings());
    QCOMPARE(prefs.stringForKey(PreferenceKeys::name), std::optional<QString>("Player"));

    // A save writes the usable profiles back, numbered afresh; the rest of the file stays.
    QVERIFY(store.save({QStringLiteral("New"), desk()}));
    QCOMPARE(store.names(), (QStringList{"Good", "Later", "New"}));
    // Entries 2 and 9 become 1 and 2, and "New" becomes 3, so nothing may be left under 9.
    QVERIFY(!prefs.objectForKey(QStringLiteral("profiles/9")).isValid());
    QCOMPARE(prefs.stringForKey(PreferenceKeys::name), std::optional<QString>("Player"));
}

// The profiles are read again at every change of a setting: what is wrong in one is told of the
// first time only.
void ProfilesTest::handEditedGarbageIsToldOnce() {
    QFile::remove(file());
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[profiles]\n1=rubbish\n2=\"name=Fine\", \"shader=lots\"\n");
    f.close();
    Preferences prefs(file());
    ProfileStore store(prefs);
    // An expected message that never comes fails the test. These are set up after the store is
    // built, so the warnings have to come from the names() call below. Entry 1 gives two, one for
    // its text and one for the missing name.
    QTest::ignoreMessage(QtWarningMsg, "profile [profiles] 1: no field=value: rubbish");
    QTest::ignoreMessage(QtWarningMsg, "profile [profiles] 1 is left out: it has no usable name");
    QTest::ignoreMessage(QtWarningMsg, "profile [profiles] 2: the field shader is no number: lots");
    QCOMPARE(store.names(), QStringList{"Fine"});
    // From here on a warning that mentions a profile fails the test, so the repeated reads have to
    // be silent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("profile")));
    for (int again = 0; again < 3; ++again)
        QCOMPARE(store.names(), QStringList{"Fine"});
}

void ProfilesTest::applyWritesTheLiveKeys() {
    QFile::remove(file());
    Preferences prefs(file());
    prefs.setString(PreferenceKeys::serverOptions, QStringLiteral("-x"));
    const QStringList offered{"800 x 600", "1280 x 720", "1920 x 1080"};
    const ProfileApply::Applied applied = ProfileApply::apply(laptop(), prefs, offered);
    QCOMPARE(applied.resolutionIndex, 1);
    QVERIFY(!applied.resolutionSubstituted);
    // The preferences hold the resolution as an index into the offered list, so live() is handed
    // the matching text. The check of the index above returns on failure, which keeps at() within
    // range.
    QVERIFY(ProfileSettings::live(prefs, offered.at(applied.resolutionIndex)) == laptop());
    // Applied over laptop's values, so fields that desk() leaves at their defaults must be written
    // as well; an fsaa of 2 left behind would break the comparison.
    ProfileApply::apply(desk(), prefs, offered);
    QVERIFY(ProfileSettings::live(prefs, QStringLiteral("1920 x 1080")) == desk());
    QCOMPARE(prefs.integerForKey(PreferenceKeys::resolution), 2);
    // What a profile does not hold is left alone.
    QCOMPARE(prefs.stringForKey(PreferenceKeys::serverOptions), std::optional<QString>("-x"));
}

void ProfilesTest::resolutionNotOffered_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("substituted");
    const QStringList offered{"800 x 600", "1024 x 768", "1920 x 1080"};
    QTest::newRow("offered") << "1024 x 768" << offered << 1 << false;
    // 1024 x 768 is 256 by 32 away from the wanted size, 1920 x 1080 is 640 by 280 away, so index
    // 1 is taken and reported as a substitute.
    QTest::newRow("nearest") << "1280 x 800" << offered << 1 << true;
    QTest::newRow("larger than all") << "3840 x 2160" << offered << 2 << true;
    QTest::newRow("no size in it") << "huge" << offered << 0 << true;
    // With nothing to choose from the index is -1, and no substitution is reported because nothing
    // was put in place of the wanted size.
    QTest::newRow("none offered") << "1024 x 768" << QStringList() << -1 << false;
}

void ProfilesTest::resolutionNotOffered() {
    QFETCH(QString, wanted);
    QFETCH(QStringList, offered);
    QFETCH(int, index);
    QFETCH(bool, substituted);
    bool was = false;
    QCOMPARE(ProfileApply::resolutionIndex(wanted, offered, &was), index);
    QCOMPARE(was, substituted);
}

// No application object is created, so tests added here cannot count on one, for example for an
// event loop.
QTEST_APPLESS_MAIN(ProfilesTest)
#include "tst_profiles.moc"
