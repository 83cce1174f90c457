// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstring>

#include <xcb/xcb.h>

#include "platform/desktop/WindowActivation.h"

namespace {

// Asks the server for the atom and waits for the answer. The 0 means "create it if it does not
// exist", so the result does not depend on who used the name first. The reply is the caller's to
// free, and no reply gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The child mode, on an X server: activates a window with the token given and prints the
// window's startup id and the startup-notification message another client saw on the root.
int activateOnX11(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // A connection of its own beside Qt's, so that what is read below has really passed through
    // the server.
    xcb_connection_t *watcher = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(watcher)).data->root;
    // The startup messages go to clients that select property changes on the root. The selection
    // has to be in force before activate() runs, since events sent earlier are not delivered
    // afterwards; the atom round trips below also make sure the server has handled it.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watcher, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watcher);
    const xcb_atom_t begin = atom(watcher, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(watcher, "_NET_STARTUP_INFO");

    QWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    WindowActivation::activate(&window, QString::fromLocal8Bit(argv[2]), app.platformName());

    xcb_get_property_reply_t *property = xcb_get_property_reply(
        watcher,
        xcb_get_property(watcher, 0, xcb_window_t(window.winId()), atom(watcher, "_NET_STARTUP_ID"),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    // The property value carries no terminating NUL, so its length is passed along, and the bytes
    // are copied before the reply is freed.
    const QByteArray id =
        property ? QByteArray(static_cast<const char *>(xcb_get_property_value(property)),
                              xcb_get_property_value_length(property))
                 : QByteArray();
    std::free(property);

    QByteArray message;
    // The text arrives in pieces of 20 bytes and ends at the first NUL. For the token of 70
    // letters, "remove: ID=" adds 11 and the NUL one more: 82 bytes, so five messages. If no NUL
    // came, this would block until the parent's wait runs out.
    while (!message.contains('\0')) {
        xcb_generic_event_t *event = xcb_wait_for_event(watcher);
        if (!event)
            return 4;
        // The top bit marks an event made by another client with SendEvent, as these are; it is
        // masked off to compare the bare type.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *m = reinterpret_cast<xcb_client_message_event_t *>(event);
            // A first piece starts the text afresh, so an earlier message cannot run into this
            // one.
            if (m->type == begin)
                message.clear();
            if (m->type == begin || m->type == more)
                message.append(reinterpret_cast<const char *>(m->data.data8), 20);
        }
        std::free(event);
    }
    message.truncate(message.indexOf('\0'));
    xcb_disconnect(watcher);
    std::printf("id %s\nmessage %s\n", id.constData(), message.constData());
    return 0;
}

}  // namespace

// The token a later launcher brought is put where the platform takes it from, and the window
// asks for the focus.
class WindowActivationTest : public QObject {
    Q_OBJECT
  private slots:
    void activate_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("variable");  // XDG_ACTIVATION_TOKEN afterwards
        // The platform name is handed to activate() as an argument, so a row need not match the
        // platform the test itself runs on.
        QTest::newRow("Wayland with a token") << "wayland"
                                              << "t-1" << QByteArray("t-1");
        QTest::newRow("Wayland, EGL flavour") << "wayland-egl"
                                              << "t-2" << QByteArray("t-2");
        QTest::newRow("Wayland without a token") << "wayland"
                                                 << "" << QByteArray();
        QTest::newRow("X11 leaves the variable alone") << "xcb"
                                                       << "x_TIME1" << QByteArray();
    }
    void activate() {
        QFETCH(QString, platform);
        QFETCH(QString, token);
        QFETCH(QByteArray, variable);
        // A null result means the variable was not set, which the last line uses to choose between
        // unsetting it and putting the old value back.
        const QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QWindow other, window;
        other.show();
        window.show();
        // The other window takes the focus first; otherwise the window could have it already and
        // the wait after activate() would prove nothing.
        other.requestActivate();
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &other; }));

        WindowActivation::activate(&window, token, platform);
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), variable);
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &window; }));
        saved.isNull() ? qunsetenv("XDG_ACTIVATION_TOKEN") : qputenv("XDG_ACTIVATION_TOKEN", saved);
    }

    // On X11 the window takes the startup id and the startup is declared ended, the id quoted
    // where it needs to be.
    void x11StartupId_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "host-42-launcher_TIME123"
                               << "remove: ID=host-42-launcher_TIME123";
        QTest::newRow("long, in many pieces")
            << QString(70, 'a') << "remove: ID=" + QString(70, 'a');
        // Without the C++ escapes the expected text is remove: ID="a b\"c" with the id in quotes
        // and a backslash before the quote inside it.
        QTest::newRow("blank and quote") << "a b\"c"
                                         << "remove: ID=\"a b\\\"c\"";
    }
    void x11StartupId() {
        QFETCH(QString, token);
        QFETCH(QString, message);
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            QFAIL("xvfb-run is needed for the X11 case (Debian's xvfb)");
        // A process keeps the Qt platform it started with, so the X11 case runs this same program
        // again as a child with xcb chosen in its environment.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        child.setProcessEnvironment(env);
        // The -a option has xvfb-run look for a free display number, so servers already running do
        // not get in the way.
        child.start(xvfb, {"-a", QCoreApplication::applicationFilePath(), "--x11-child", token});
        QVERIFY(child.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, qPrintable(child.readAllStandardError()));
        QCOMPARE(out, "id " + token + "\nmessage " + message + '\n');
    }
};

int main(int argc, char *argv[]) {
    // Decided before anything else: activateOnX11() creates its own QGuiApplication, of which a
    // process may have one at a time, and QTest would not know the option.
    if (argc == 3 && qstrcmp(argv[1], "--x11-child") == 0)
        return activateOnX11(argc, argv);
    QGuiApplication app(argc, argv);
    WindowActivationTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowactivation.moc"
