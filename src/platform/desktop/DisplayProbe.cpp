// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/DisplayProbe.h"

#include <QStringList>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace DisplayProbe {

namespace {

// The connection of the X server that answered, held until releaseConnection().
xcb_connection_t *heldConnection = nullptr;

bool x11Answers(const QString &display) {
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display.toLocal8Bit();
    if (name.isEmpty())
        return false;
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    releaseConnection();
    heldConnection = connection;
    return true;
}

bool waylandAnswers() {
    // A compositor that started us may hand the connection over as a descriptor.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QByteArray socketName = qgetenv("WAYLAND_DISPLAY");
    if (socketName.isEmpty())
        socketName = "wayland-0";
    // For example, "wayland-1" with XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/wayland-1,
    // while an absolute name is used as it is.
    const QByteArray path =
        socketName.startsWith('/') ? socketName : qgetenv("XDG_RUNTIME_DIR") + '/' + socketName;
    if (!socketName.startsWith('/') && !qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return false;
    sockaddr_un address{};
    // The >= keeps room for the ending zero, which the zeroed structure supplies.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

}  // namespace

void releaseConnection() {
    if (heldConnection)
        xcb_disconnect(heldConnection);
    heldConnection = nullptr;
}

bool canOpenWindow(const QString &platform, const QString &display) {
    QString requested = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    // With none asked for, Qt takes the desktop's own: X11, or Wayland where it runs.
    if (requested.isEmpty())
        requested = QStringLiteral("xcb;wayland");
    // Empty entries are skipped, so a value of just ";" tries nothing and ends in false.
    for (const QString &entry : requested.split(u';', Qt::SkipEmptyParts)) {
        // "xcb:option=value" names the plugin before the colon.
        const QString plugin = entry.section(u':', 0, 0).trimmed();
        if (plugin == QLatin1String("xcb")) {
            if (x11Answers(display))
                return true;
        } else if (plugin.startsWith(QLatin1String("wayland"))) {
            if (waylandAnswers())
                return true;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace DisplayProbe
