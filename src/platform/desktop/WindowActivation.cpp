// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include <xcb/xcb.h>

namespace WindowActivation {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// A value of a startup-notification message, quoted when it holds a blank, a quote or a
// backslash.
QByteArray quoted(const QByteArray &value) {
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
        return value;
    QByteArray out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// On X11 the token is the startup-notification id of the later launcher: the window takes it as
// its own (window managers let a window with a current startup id take the focus), and that
// startup is declared ended, so the desktop's busy cursor for it stops.
void takeStartupId(QWindow *window, const QByteArray &id) {
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->handle())
        return;
    const auto self = xcb_window_t(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, self,
                        atom(connection, "_NET_STARTUP_ID"), atom(connection, "UTF8_STRING"), 8,
                        uint32_t(id.size()), id.constData());

    // The message goes to the root window in pieces of 20 bytes, ending with its NUL.
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray message = "remove: ID=" + quoted(id) + '\0';
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = self;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset,
                    size_t(std::min<qsizetype>(20, message.size() - offset)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
}

}  // namespace

void activate(QWindow *window, const QString &token, const QString &platformName) {
    if (!window)
        return;
    if (!token.isEmpty() && platformName.startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    else if (!token.isEmpty() && platformName == QLatin1String("xcb"))
        takeStartupId(window, token.toUtf8());
    window->requestActivate();
}

}  // namespace WindowActivation
