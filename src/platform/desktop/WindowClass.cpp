// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/WindowClass.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWindow>

#include <xcb/xcb.h>

namespace WindowClass {

namespace {

// Null when there is no application object yet or the platform is not X11; both functions below
// then do nothing, so callers need not ask for the platform first.
xcb_connection_t *x11Connection() {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

void apply(QWindow *window, const QString &desktopId) {
    xcb_connection_t *connection = x11Connection();
    if (!window || !connection || desktopId.isEmpty())
        return;
    // Qt names the instance after the program and the class after the application; a dock
    // matches either against the entry.
    const QByteArray id = desktopId.toUtf8();
    // Two NUL-terminated strings in a row: the id "ab" gives the six bytes "ab\0ab\0". The size is
    // passed along because the value holds NULs itself.
    const QByteArray value = id + '\0' + id + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(value.size()),
                        value.constData());
    // xcb only queues the request; without the flush it could still be waiting when the window is
    // mapped.
    xcb_flush(connection);
}

QStringList x11Class(QWindow *window) {
    xcb_connection_t *connection = x11Connection();
    if (!window || !connection)
        return {};
    // The length counts units of four bytes, so up to 4096 bytes are read. A failed request gives
    // a null reply, and with it an empty list.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                                XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
                               nullptr);
    QStringList parts;
    if (reply) {
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        // The closing NUL leaves an empty last piece, which is dropped.
        for (const QByteArray &part : value.split('\0'))
            if (!part.isEmpty())
                parts.append(QString::fromUtf8(part));
    }
    std::free(reply);
    return parts;
}

}  // namespace WindowClass
