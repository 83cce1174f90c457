// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/documents/LauncherArguments.h"

using Action = LauncherArguments::Parsed::Action;

// Sorts launcher argument lists into an action, operands, a profile, a play flag and Qt's own
// options, and checks each result against an expected one. A slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once per row. The rows go through
// LauncherArguments::parse, and one test also checks joinValues and parses both forms of the list
// to see that they agree. The slots share no state, and the lists hold no program name.
class LauncherArgumentsTest : public QObject {
    Q_OBJECT
  private slots:
    // Rows ending in Help, Version or BadOption expect no operands, even where a file came first:
    // "a.vmz --help" gives an empty list.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("badOption");
        QTest::addColumn<QStringList>("operands");
        QTest::newRow("nothing") << QStringList{} << Action::Run << "" << QStringList{};
        QTest::newRow("files and addresses in order")
            << QStringList{"a.vmz", "vantamere://h", "b.vdm"} << Action::Run << ""
            << QStringList{"a.vmz", "vantamere://h", "b.vdm"};
        QTest::newRow("help") << QStringList{"a.vmz", "--help"} << Action::Help << ""
                              << QStringList{};
        QTest::newRow("short help") << QStringList{"-h"} << Action::Help << "" << QStringList{};
        QTest::newRow("version with other arguments")
            << QStringList{"a.vmz", "--version", "b"} << Action::Version << "" << QStringList{};
        QTest::newRow("first of help and version decides")
            << QStringList{"--version", "--help"} << Action::Version << "" << QStringList{};
        // An unknown option cannot end the scan, since a later --help still decides; badOption
        // then stays empty.
        QTest::newRow("help wins over an unknown option before it")
            << QStringList{"--bogus", "--help"} << Action::Help << "" << QStringList{};
        // With two unknown options the first is reported, here --bogus and not -x.
        QTest::newRow("unknown option") << QStringList{"a.vmz", "--bogus", "-x"}
                                        << Action::BadOption << "--bogus" << QStringList{};
        QTest::newRow("single-dash option")
            << QStringList{"-q"} << Action::BadOption << "-q" << QStringList{};
        // Only the first "--" is consumed. The second comes after the options have ended, so it is
        // an operand like the rest.
        QTest::newRow("-- ends the options")
            << QStringList{"--", "--help", "-x.vmz", "--"} << Action::Run << ""
            << QStringList{"--help", "-x.vmz", "--"};
        QTest::newRow("lone dash is a file")
            << QStringList{"-"} << Action::Run << "" << QStringList{"-"};
        // The empty string is kept, not dropped, so that the launcher can name it in an error
        // line.
        QTest::newRow("empty argument is an operand")
            << QStringList{""} << Action::Run << "" << QStringList{""};
        // -platform takes xcb, --style takes fusion and -display takes :1, while -reverse stands
        // alone and -style=gtk carries its value. Only a.vmz is left.
        QTest::newRow("Qt's options and their values are passed over")
            << QStringList{"-platform",  "xcb",      "--style", "fusion", "-reverse",
                           "-style=gtk", "-display", ":1",      "a.vmz"}
            << Action::Run << "" << QStringList{"a.vmz"};
        QTest::newRow("a value that looks like an option is the option's")
            << QStringList{"-qwindowtitle", "--bogus"} << Action::Run << "" << QStringList{};
        QTest::newRow("unknown option beside Qt's")
            << QStringList{"-platform", "offscreen", "--bogus"} << Action::BadOption << "--bogus"
            << QStringList{};
        // -style=gtk passes above, but this one is unknown and is reported whole, value included.
        QTest::newRow("'=' only where Qt takes it")
            << QStringList{"-platform=offscreen"} << Action::BadOption << "-platform=offscreen"
            << QStringList{};
    }
    // The names and types fetched must match the columns added. A failed QCOMPARE leaves the slot,
    // so a wrong action hides the later comparisons for that row.
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, badOption);
        QFETCH(QStringList, operands);
        const auto parsed = LauncherArguments::parse(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.badOption, badOption);
        QCOMPARE(parsed.operands, operands);
    }

    void profileAndPlay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        // A string column cannot hold an absent value, and "" is needed for a name given but
        // empty.
        QTest::addColumn<QString>("profile");  // "-" for none
        QTest::addColumn<bool>("play");
        QTest::addColumn<QStringList>("operands");
        QTest::newRow("profile and play") << QStringList{"--profile", "My Rig", "--play"}
                                          << Action::Run << "My Rig" << true << QStringList{};
        // The value runs from the first "=", so --profile=b=c gives "b=c", which replaces the
        // earlier "a". The file between them stays an operand.
        QTest::newRow("joined form, the last counts")
            << QStringList{"--profile=a", "x.vmz", "--profile=b=c"} << Action::Run << "b=c" << false
            << QStringList{"x.vmz"};
        // --profile takes whatever follows it, so --play becomes the name and play stays false.
        QTest::newRow("a name like an option") << QStringList{"--profile", "--play"} << Action::Run
                                               << "--play" << false << QStringList{};
        QTest::newRow("an empty name")
            << QStringList{"--profile="} << Action::Run << "" << false << QStringList{};
        // BadOption also leaves play false, though --play was read before the faulty option.
        QTest::newRow("no name") << QStringList{"--play", "--profile"} << Action::BadOption << "-"
                                 << false << QStringList{};
        QTest::newRow("after --, files")
            << QStringList{"--", "--profile", "x", "--play"} << Action::Run << "-" << false
            << QStringList{"--profile", "x", "--play"};
    }
    void profileAndPlay() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, profile);
        QFETCH(bool, play);
        QFETCH(QStringList, operands);
        const auto parsed = LauncherArguments::parse(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.profile, profile == "-" ? std::nullopt : std::optional(profile));
        QCOMPARE(parsed.play, play);
        QCOMPARE(parsed.operands, operands);
    }

    // Before Qt reads the arguments, a value of ours is joined to its option, so that one looking
    // like an option of Qt's (a profile named -reverse) stays ours; the parse reads the same.
    void valuesJoinedBeforeQtReadsThem_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("joined");
        QTest::newRow("a profile named as one of Qt's flags")
            << QStringList{"--profile", "-reverse", "--play"}
            << QStringList{"--profile=-reverse", "--play"};
        // --game-folder takes -style, which leaves fusion as a plain operand; --profile then takes
        // -platform.
        QTest::newRow("one of Qt's options taking a value")
            << QStringList{"--game-folder", "-style", "fusion", "--profile", "-platform"}
            << QStringList{"--game-folder=-style", "fusion", "--profile=-platform"};
        QTest::newRow("already joined, and Qt's own left alone")
            << QStringList{"--profile=-x", "-style", "fusion"}
            << QStringList{"--profile=-x", "-style", "fusion"};
        // With nothing after it to join, --profile stays bare and parse still sees that its value
        // is absent.
        QTest::newRow("an option without its value")
            << QStringList{"--play", "--profile"} << QStringList{"--play", "--profile"};
        QTest::newRow("after --, files") << QStringList{"--", "--profile", "-reverse"}
                                         << QStringList{"--", "--profile", "-reverse"};
    }
    void valuesJoinedBeforeQtReadsThem() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, joined);
        // Once this holds, parsing the expected list below is the same as parsing what joinValues
        // returned.
        QCOMPARE(LauncherArguments::joinValues(arguments), joined);
        const auto before = LauncherArguments::parse(arguments);
        const auto after = LauncherArguments::parse(joined);
        QCOMPARE(after.action, before.action);
        QCOMPARE(after.profile, before.profile);
        QCOMPARE(after.gameFolder, before.gameFolder);
        QCOMPARE(after.play, before.play);
        QCOMPARE(after.operands, before.operands);
    }

    // The display probe reads the platform and X display asked for among the launcher arguments.
    void qtOptionValues() {
        // Keys are stored without their dashes, whether one or two were written. -reverse has no
        // value, so only its presence is checked.
        const auto parsed = LauncherArguments::parse(
            {"--platform", "wayland;xcb", "-display", ":7", "-style=fusion", "-reverse"});
        QCOMPARE(parsed.qtOptions.value("platform"), "wayland;xcb");
        QCOMPARE(parsed.qtOptions.value("display"), ":7");
        QCOMPARE(parsed.qtOptions.value("style"), "fusion");
        QVERIFY(parsed.qtOptions.contains("reverse"));
    }
};

// This main creates no application object, so parse and joinValues must work without one.
QTEST_APPLESS_MAIN(LauncherArgumentsTest)
#include "tst_launcherarguments.moc"
