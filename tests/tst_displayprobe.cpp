// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/desktop/DisplayProbe.h"

namespace {

const char markName[] = "LAUNCHER_TEST_MARK";

xcb_atom_t atom(xcb_connection_t *connection) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(markName), markName), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

xcb_window_t rootOf(xcb_connection_t *connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A property on the root window, which lasts as long as the server does not reset.
bool setMark() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool set = false;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_void_cookie_t cookie =
            xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, rootOf(connection),
                                        atom(connection), XCB_ATOM_STRING, 8, 4, "mark");
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        set = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return set;
}

// Whether the mark is still there; a connection the resetting server drops counts as gone.
bool markKept() {
    ::usleep(300 * 1000);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool kept = false;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, rootOf(connection),
                                                    atom(connection), XCB_ATOM_STRING, 0, 16),
                                   nullptr);
        kept = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return kept;
}

// Run by the test on a server of its own that resets when its last client leaves: what the
// server keeps while the probe's connection is held, and once it is released.
int probeOnX11() {
    if (!DisplayProbe::canOpenWindow(QStringLiteral("xcb"), QString())) {
        std::puts("no display");
        return 1;
    }
    const bool set = setMark();
    std::printf("held: %s\n", set && markKept() ? "kept" : "reset");
    DisplayProbe::releaseConnection();
    std::printf("released: %s\n", markKept() ? "kept" : "reset");
    return 0;
}

}  // namespace

class DisplayProbeTest : public QObject {
    Q_OBJECT
  private slots:
    // The application object connects after the probe; until it has, the probe's connection
    // keeps an X server from resetting (which would refuse it), and afterwards it is let go.
    void probeHoldsTheServerUntilReleased() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        QVERIFY2(!xvfb.isEmpty(), "xvfb-run is needed (Debian's xvfb)");
        QProcess child;
        child.start(xvfb, {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                           QStringLiteral("--x11-child")});
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()),
                 QStringLiteral("held: kept\nreleased: reset\n"));
    }

    // Nothing answers: no window can be opened, on either desktop platform.
    void noServerNoWindow() {
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":no-such-display");
        qputenv("WAYLAND_DISPLAY", "no-such-compositor");
        QVERIFY(!DisplayProbe::canOpenWindow(QStringLiteral("xcb;wayland"), QString()));
        QVERIFY(!DisplayProbe::canOpenWindow(QStringLiteral("xcb"), QStringLiteral(":97")));
        QVERIFY(DisplayProbe::canOpenWindow(QStringLiteral("offscreen"), QString()));
        DisplayProbe::releaseConnection();
        qputenv("DISPLAY", display);
        qputenv("WAYLAND_DISPLAY", wayland);
    }
};

int main(int argc, char *argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--x11-child") == 0)
        return probeOnX11();
    QCoreApplication app(argc, argv);
    DisplayProbeTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayprobe.moc"
