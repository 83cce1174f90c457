// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ClientEnvironment.h"

namespace ClientEnvironment {

QList<QByteArray> passedOn() {
    return {"DISPLAY",
            "WAYLAND_DISPLAY",
            "XAUTHORITY",
            "XDG_RUNTIME_DIR",
            "DBUS_SESSION_BUS_ADDRESS",
            "HOME",
            "LANG"};
}

QList<QByteArray> entries(const char *const *environment) {
    QList<QByteArray> out{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1"};
    for (const QByteArray &name : passedOn()) {
        const QByteArray prefix = name + '=';
        for (const char *const *entry = environment; entry && *entry; ++entry) {
            if (qstrncmp(*entry, prefix.constData(), size_t(prefix.size())) == 0) {
                out.append(QByteArray(*entry));
                break;
            }
        }
    }
    return out;
}

}  // namespace ClientEnvironment
