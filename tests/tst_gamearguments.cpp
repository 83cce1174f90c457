// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/launch/GameArguments.h"

using GameArguments::ClientSettings;
using GameArguments::ServerSettings;

// These three declarations let the settings and the optional request be used as data columns.
Q_DECLARE_METATYPE(ClientSettings)
Q_DECLARE_METATYPE(ServerSettings)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// 800 x 600, full screen, fsaa 0, shader 0, no user folder, the name Player, no options.
ClientSettings plain() {
    ClientSettings s;
    // The title is also the source of the numbers: split at " x ", it gives -w800 and -h600.
    s.resolutionTitle = QStringLiteral("800 x 600");
    s.fullscreen = 1;
    s.name = QStringLiteral("Player");
    return s;
}

// Starts from a fresh plain() for each call, so a row states just what differs and can't affect
// another row. It is a template because each lambda has a type of its own.
template <class F>
ClientSettings with(F change) {
    ClientSettings s = plain();
    change(s);
    return s;
}

// Starts from default settings, which by themselves give "-d" and nothing more, so whatever
// follows "-d" in a row comes from its change.
template <class F>
ServerSettings serverWith(F change) {
    ServerSettings s;
    change(s);
    return s;
}

const QString userFolder = QStringLiteral("/home/p/.local/share/vantamere");

}  // namespace

// Both pairs compare the full argument list, so the order of the arguments is part of what is
// fixed, not only their presence. The client side takes settings and an optional request, the
// server side settings alone.
class GameArgumentsTest : public QObject {
    Q_OBJECT
  private slots:
    void client_data();
    void client();
    void server_data();
    void server();
};

void GameArgumentsTest::client_data() {
    QTest::addColumn<ClientSettings>("settings");
    QTest::addColumn<std::optional<QString>>("request");
    QTest::addColumn<QStringList>("expected");
    // No request at all, which is plain play; the rows with a request pass a filled optional.
    const std::optional<QString> none;
    // One argument, not two: the quotes belong to the script the game receives and are not shell
    // quoting.
    const QString name = QStringLiteral("-xname \"Player\"");

    QTest::newRow("plain play, full screen")
        << plain() << none << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", name};
    QTest::newRow("windowed adds -t after -z32")
        << with([](auto &s) { s.fullscreen = 0; }) << none
        << QStringList{"-w800", "-h600", "-z32", "-t", "-a0", "-f0", name};
    QTest::newRow("fsaa and shader values") << with([](auto &s) {
        s.fsaa = 4;
        s.shader = 2;
    }) << none << QStringList{"-w800", "-h600", "-z32", "-a4", "-f2", name};
    // This request replaces the whole -x script, so the player's name is not passed either.
    QTest::newRow("rpg drops the script, -grpg after -f")
        << plain() << std::optional<QString>("-rpg")
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-grpg"};
    // The folder argument stays ahead of -grpg, so the request remains last here.
    QTest::newRow("rpg in user folder mode comes after -q") << with([](auto &s) {
        s.userFolderMode = true;
        s.userFolder = userFolder;
    }) << std::optional<QString>("-rpg") << QStringList{"-w800", "-h600",           "-z32", "-a0",
                                                        "-f0",   "-q" + userFolder, "-grpg"};
    // A request that merely begins with "-rpg" is treated like a map path and gets "-l" put before
    // it, giving "-l-rpgx".
    QTest::newRow("rpg compared whole")
        << plain() << std::optional<QString>("-rpgx")
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-l-rpgx", name};
    QTest::newRow("map request before -x")
        << plain() << std::optional<QString>("/g/packages/base/hill")
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-l/g/packages/base/hill", name};
    // A request starting with "-x" gets no argument of its own: the "-x" is taken off and the rest
    // joined to the name command with a semicolon, so one script sets the name first and then
    // plays the demo.
    QTest::newRow("script request after the name")
        << plain() << std::optional<QString>("-xdemo \"/g/demos/one\"")
        << QStringList{"-w800", "-h600", "-z32",
                       "-a0",   "-f0",   "-xname \"Player\";demo \"/g/demos/one\""};
    QTest::newRow("connect request")
        << plain() << std::optional<QString>("-xconnect example.org")
        << QStringList{"-w800", "-h600", "-z32",
                       "-a0",   "-f0",   "-xname \"Player\";connect example.org"};
    // The command is still sent with an empty name, unlike empty server settings, which leave
    // their argument out.
    QTest::newRow("empty name keeps the command")
        << with([](auto &s) { s.name.clear(); }) << none
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-xname \"\""};
    // With its two quotes removed, the name reads a; quit; echo b. The semicolons then stay inside
    // the quoted name; a quote left in would end it early and turn "quit" into a command.
    QTest::newRow("quotes left out of the name")
        << with([](auto &s) { s.name = QStringLiteral("a\"; quit; echo \"b"); }) << none
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-xname \"a; quit; echo b\""};
    // Splitting "-k1  -m\tx " at each space gives "-k1", "", "-m\tx" and "". The empty parts are
    // dropped, and the tab stays because it does not separate.
    QTest::newRow("advanced options split at single spaces, at the end")
        << with([](auto &s) { s.advancedOptions = QStringLiteral("-k1  -m\tx "); })
        << std::optional<QString>("/m")
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-l/m", name, "-k1", "-m\tx"};
    QTest::newRow("user folder mode adds -q after -f") << with([](auto &s) {
        s.userFolderMode = true;
        s.userFolder = userFolder;
    }) << none << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", "-q" + userFolder, name};
    // The mode and the folder are both needed for -q; this row has just the mode and a later one
    // just the folder.
    QTest::newRow("user folder mode without a user folder leaves out -q")
        << with([](auto &s) { s.userFolderMode = true; }) << none
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", name};
    QTest::newRow("user folder known but mode off")
        << with([](auto &s) { s.userFolder = userFolder; }) << none
        << QStringList{"-w800", "-h600", "-z32", "-a0", "-f0", name};
    QTest::newRow("no selected resolution leaves out -w and -h")
        << with([](auto &s) { s.resolutionTitle.reset(); }) << none
        << QStringList{"-z32", "-a0", "-f0", name};
    // The separator includes its blanks, so "800x600" gives no width or height, and the arguments
    // are left out together instead of being half filled.
    QTest::newRow("title without \" x \" leaves out -w and -h")
        << with([](auto &s) { s.resolutionTitle = QStringLiteral("800x600"); }) << none
        << QStringList{"-z32", "-a0", "-f0", name};
}

void GameArgumentsTest::client() {
    QFETCH(ClientSettings, settings);
    QFETCH(std::optional<QString>, request);
    QFETCH(QStringList, expected);
    const QStringList actual = GameArguments::client(settings, request);
    // Going through the common length first makes a failure show the first argument that differs;
    // the size check afterwards catches one missing or added at the end.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

void GameArgumentsTest::server_data() {
    QTest::addColumn<ServerSettings>("settings");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("everything empty") << ServerSettings() << QStringList{"-d"};
    // Here the free options come right after "-d", not at the end as for the client. The leading
    // and the doubled blank in " -o1  -o2" would give empty parts, which are dropped.
    QTest::newRow("all set, in order") << serverWith([](auto &s) {
        s.options = QStringLiteral(" -o1  -o2");
        s.description = QStringLiteral("My server");
        s.password = QStringLiteral("secret");
        s.maxClients = 8;
        s.userFolderMode = true;
        s.userFolder = userFolder;
    }) << QStringList{"-d", "-o1", "-o2", "-nMy server", "-psecret", "-c8", "-q" + userFolder};
    // The text is not trimmed before it is tested for being empty, so two blanks count as a
    // description.
    QTest::newRow("blank description passed unchanged")
        << serverWith([](auto &s) { s.description = QStringLiteral("  "); })
        << QStringList{"-d", "-n  "};
    // A negative count is left out like the default one; the next row shows that 1 is already
    // passed on.
    QTest::newRow("negative max clients")
        << serverWith([](auto &s) { s.maxClients = -3; }) << QStringList{"-d"};
    QTest::newRow("one max client")
        << serverWith([](auto &s) { s.maxClients = 1; }) << QStringList{"-d", "-c1"};
    QTest::newRow("user folder mode without a user folder")
        << serverWith([](auto &s) { s.userFolderMode = true; }) << QStringList{"-d"};
}

void GameArgumentsTest::server() {
    QFETCH(ServerSettings, settings);
    QFETCH(QStringList, expected);
    QCOMPARE(GameArguments::server(settings), expected);
}

QTEST_APPLESS_MAIN(GameArgumentsTest)
#include "tst_gamearguments.moc"
