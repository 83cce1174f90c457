// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/launch/ClientEnvironment.h"

using Entries = QList<QByteArray>;

class ClientEnvironmentTest : public QObject {
    Q_OBJECT
  private slots:
    void entries_data();
    void entries();
};

void ClientEnvironmentTest::entries_data() {
    QTest::addColumn<Entries>("launcher");
    QTest::addColumn<Entries>("expected");
    const Entries sdl{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1"};

    QTest::newRow("empty launcher environment") << Entries() << sdl;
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
                   "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"}
        << sdl + Entries{"DISPLAY=:0",
                         "WAYLAND_DISPLAY=wayland-0",
                         "XAUTHORITY=/home/p/.Xauthority",
                         "XDG_RUNTIME_DIR=/run/user/1000",
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                         "HOME=/home/p",
                         "LANG=de_DE.UTF-8"};
    QTest::newRow("launcher's own SDL values are replaced")
        << Entries{"SDL_SINGLEDISPLAY=0", "SDL_VIDEODRIVER=dummy"} << sdl;
    QTest::newRow("names matched whole, empty value kept")
        << Entries{"DISPLAYX=:9", "HOMEDIR=/x", "LANGUAGE=fr", "HOME="} << sdl + Entries{"HOME="};
    QTest::newRow("bytes passed unchanged")
        << Entries{"HOME=/home/\xe9t\xe9"} << sdl + Entries{"HOME=/home/\xe9t\xe9"};
}

void ClientEnvironmentTest::entries() {
    QFETCH(Entries, launcher);
    QFETCH(Entries, expected);
    std::vector<const char *> block;
    for (const QByteArray &entry : launcher)
        block.push_back(entry.constData());
    block.push_back(nullptr);
    QCOMPARE(ClientEnvironment::entries(block.data()), expected);
}

QTEST_APPLESS_MAIN(ClientEnvironmentTest)
#include "tst_clientenvironment.moc"
