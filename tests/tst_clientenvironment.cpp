// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/launch/ClientEnvironment.h"
#include "core/launch/EnvironmentLines.h"

using Entries = QList<QByteArray>;
using Kind = EnvironmentLines::Problem::Kind;

// Checks the two steps that decide a game's environment. ClientEnvironment::entries builds it from
// a null-ended array of "NAME=value" strings and a list of extra entries, and
// EnvironmentLines::parse turns typed text into such entries plus a list of problems. The two
// steps are tested apart: no parse result is fed to entries here. Both compare whole lists, so a
// change of order fails a row just as a wrong value does.
class ClientEnvironmentTest : public QObject {
    Q_OBJECT
  private slots:
    void entries_data();
    void entries();
    void followsTheEnvironmentAsItChanges();
    void lines_data();
    void lines();
};

// Each row's expected list starts with the two SDL entries. Then come the launcher's variables
// that pass, and last the extra ones.
void ClientEnvironmentTest::entries_data() {
    QTest::addColumn<Entries>("launcher");
    QTest::addColumn<Entries>("extra");
    QTest::addColumn<Entries>("expected");
    const Entries sdl{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1"};

    QTest::newRow("empty launcher environment") << Entries() << Entries() << sdl;
    // LD_PRELOAD, USER and the server password are dropped. The rest is reordered: DISPLAY stands
    // fifth in the launcher's array yet comes first after the SDL entries.
    QTest::newRow("only listed variables pass, in list order")
        << Entries{"PATH=/usr/bin",
                   "LANG=de_DE.UTF-8",
                   "LD_PRELOAD=/tmp/x.so",
                   "HOME=/home/p",
                   "DISPLAY=:0",
                   "USER=p",
                   "XDG_RUNTIME_DIR=/run/user/1000",
                   "WAYLAND_DISPLAY=wayland-0",
                   "XAUTHORITY=/home/p/.Xauthority",
                   "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                   "VANTAMERE_SERVER_PASSWORD=secret"}
        << Entries()
        << sdl + Entries{"DISPLAY=:0",
                         "WAYLAND_DISPLAY=wayland-0",
                         "XAUTHORITY=/home/p/.Xauthority",
                         "XDG_RUNTIME_DIR=/run/user/1000",
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                         "HOME=/home/p",
                         "LANG=de_DE.UTF-8",
                         "PATH=/usr/bin"};
    QTest::newRow("locale, graphics card, audio and overlays")
        << Entries{"MANGOHUD_CONFIG=fps",
                   "LC_ALL=de_DE.UTF-8",
                   "DRI_PRIME=1",
                   "MESA_VK_DEVICE_SELECT=1002:73bf",
                   "LC_TIME=C",
                   "PIPEWIRE_LATENCY=256/48000",
                   "__NV_PRIME_RENDER_OFFLOAD=1",
                   "LANGUAGE=de:en",
                   "MANGOHUD=1",
                   "VK_ICD_FILENAMES=/x.json",
                   "PULSE_SERVER=unix:/p",
                   "ENABLE_VKBASALT=1"}
        << Entries()
        << sdl + Entries{"LANGUAGE=de:en",
                         "LC_ALL=de_DE.UTF-8",
                         "LC_TIME=C",
                         "DRI_PRIME=1",
                         "__NV_PRIME_RENDER_OFFLOAD=1",
                         "VK_ICD_FILENAMES=/x.json",
                         "MESA_VK_DEVICE_SELECT=1002:73bf",
                         "PULSE_SERVER=unix:/p",
                         "PIPEWIRE_LATENCY=256/48000",
                         "MANGOHUD_CONFIG=fps",
                         "MANGOHUD=1",
                         "ENABLE_VKBASALT=1"};
    // Not just the two fixed names are affected: SDL_VIDEODRIVER is dropped too, as it isn't a
    // variable that passes.
    QTest::newRow("launcher's own SDL values are replaced")
        << Entries{"SDL_SINGLEDISPLAY=0", "SDL_VIDEODRIVER=dummy"} << Entries() << sdl;
    // LC=1 guards the locale names: LC_ALL and LC_TIME pass in an earlier row, but a bare LC
    // doesn't. HOME= stays, because set to nothing differs from not set.
    QTest::newRow("names matched whole, empty value kept")
        << Entries{"DISPLAYX=:9", "HOMEDIR=/x", "LANGUAGES=fr", "PATHS=/p", "HOME=", "LC=1"}
        << Entries() << sdl + Entries{"HOME="};
    // Of two launcher entries with one name the first wins, so DRI_PRIME=1 stays. LC_ALL without
    // '=' doesn't count as the first, so LC_ALL=C still gets through.
    QTest::newRow("a name twice, an entry without '='")
        << Entries{"DRI_PRIME=1", "DRI_PRIME=0", "LC_ALL", "LC_ALL=C"} << Entries()
        << sdl + Entries{"LC_ALL=C", "DRI_PRIME=1"};
    // A lone 0xE9 followed by 't' isn't valid UTF-8, so a detour through QString would damage this
    // path.
    QTest::newRow("bytes passed unchanged")
        << Entries{"HOME=/home/\xe9t\xe9"} << Entries() << sdl + Entries{"HOME=/home/\xe9t\xe9"};
    // A replaced name moves to the player's position: PATH leaves the launcher's part and ends the
    // list, and only HOME is left before the extras.
    QTest::newRow("the player's lines last, replacing the launcher's")
        << Entries{"HOME=/h", "DRI_PRIME=0", "PATH=/usr/bin"}
        << Entries{"DRI_PRIME=1", "WRAPPED=1", "PATH=/opt/bin"}
        << sdl + Entries{"HOME=/h", "DRI_PRIME=1", "WRAPPED=1", "PATH=/opt/bin"};
    QTest::newRow("the game's own two stay as the game needs them")
        << Entries() << Entries{"SDL_SINGLEDISPLAY=0", "SDL_ENABLEAPPEVENTS="} << sdl;
}

void ClientEnvironmentTest::entries() {
    QFETCH(Entries, launcher);
    QFETCH(Entries, extra);
    QFETCH(Entries, expected);
    // The pointers borrow the bytes held by `launcher`, which must stay unchanged until entries()
    // has returned.
    std::vector<const char *> block;
    for (const QByteArray &entry : launcher)
        block.push_back(entry.constData());
    // The null pointer ends the array, as in the process's own environ. For the empty row it is
    // the sole element.
    block.push_back(nullptr);
    QCOMPARE(ClientEnvironment::entries(block.data(), extra), expected);
}

// Asked again of the same array, whose strings were changed, added to or taken away in place,
// the answer is the new environment's.
void ClientEnvironmentTest::followsTheEnvironmentAsItChanges() {
    const Entries sdl{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1"};
    const Entries homeA = sdl + Entries{"HOME=/home/a"};
    const Entries homeB = sdl + Entries{"HOME=/home/b"};
    const Entries withLang = homeB + Entries{"LANG=C"};
    const Entries withExtra = withLang + Entries{"X=1"};
    QByteArray home("HOME=/home/a");
    QByteArray lang("LANG=C");
    // Three slots hold up to two entries and the ending null; the null in slot 1 hides the rest
    // until it is filled.
    std::vector<const char *> block{home.constData(), nullptr, nullptr};
    QCOMPARE(ClientEnvironment::entries(block.data()), homeA);
    // Index 11 is the last letter of "HOME=/home/a". Nothing else shares the buffer, so the write
    // doesn't move it and block[0] still points there: an answer remembered by address alone would
    // be stale.
    home[11] = 'b';
    QCOMPARE(ClientEnvironment::entries(block.data()), homeB);
    block[1] = lang.constData();
    QCOMPARE(ClientEnvironment::entries(block.data()), withLang);
    // Same array with other extras: the answer depends on both arguments.
    QCOMPARE(ClientEnvironment::entries(block.data(), Entries{"X=1"}), withExtra);
    block[1] = nullptr;
    QCOMPARE(ClientEnvironment::entries(block.data()), homeB);
}

void ClientEnvironmentTest::lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<int>>("refusedLines");
    QTest::addColumn<QList<int>>("kinds");
    // Only the first '=' divides name from value, so "fps=1, no_display" survives whole. The '\r'
    // of a Windows line end is cut off, and the last line needs no newline.
    QTest::newRow("good lines, blank and comment lines skipped")
        << "DRI_PRIME=1\n\n  \n# a comment\nMANGOHUD_CONFIG=fps=1, no_display\r\nEMPTY="
        << Entries{"DRI_PRIME=1", "MANGOHUD_CONFIG=fps=1, no_display", "EMPTY="} << QList<int>()
        << QList<int>();
    QTest::newRow("a value as it stands")
        << "A= spaced 'quoted' $x \\" << Entries{"A= spaced 'quoted' $x \\"} << QList<int>()
        << QList<int>();
    // Unlike in the launcher's array, the later line wins here, and it keeps its own place: A=3
    // follows B=2.
    QTest::newRow("the last of a name counts")
        << "A=1\nB=2\nA=3" << Entries{"B=2", "A=3"} << QList<int>() << QList<int>();
    QTest::newRow("refused lines, the rest used")
        << "no equals\nA=1\n=value\nTWO WORDS=x\n A=2\n1ST=x\nSDL_SINGLEDISPLAY=0\nB=2"
        << Entries{"A=1", "B=2"} << QList<int>{1, 3, 4, 5, 6, 7}
        << QList<int>{int(Kind::NoEquals), int(Kind::EmptyName), int(Kind::BadName),
                      int(Kind::BadName),  int(Kind::BadName),   int(Kind::GameOwn)};
    QString many;
    Entries first;
    // The names are all different, so the limit alone, not the rule for repeated names, shortens
    // the result.
    for (int i = 0; i < 10000; ++i) {
        many += QStringLiteral("V%1=x\n").arg(i);
        if (i < EnvironmentLines::maxLines)
            first.append(QStringLiteral("V%1=x").arg(i).toUtf8());
    }
    // Going over the limit gives one problem, at the first line too many, rather than one for each
    // line left out.
    QTest::newRow("10,000 lines") << many << first << QList<int>{EnvironmentLines::maxLines + 1}
                                  << QList<int>{int(Kind::TooMany)};
}

void ClientEnvironmentTest::lines() {
    QFETCH(QString, text);
    QFETCH(Entries, entries);
    QFETCH(QList<int>, refusedLines);
    QFETCH(QList<int>, kinds);
    const EnvironmentLines::Parsed parsed = EnvironmentLines::parse(text);
    QCOMPARE(parsed.entries, entries);
    QList<int> lines, found;
    // Line numbers and kinds are split into two lists in the same order, so equal positions
    // describe the same problem.
    for (const EnvironmentLines::Problem &p : parsed.problems) {
        lines.append(p.line);
        found.append(int(p.kind));
    }
    QCOMPARE(lines, refusedLines);
    QCOMPARE(found, kinds);
}

QTEST_APPLESS_MAIN(ClientEnvironmentTest)
#include "tst_clientenvironment.moc"
