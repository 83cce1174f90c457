#include "platform/desktop/WindowActivation.h"

#include <QWindow>

namespace WindowActivation {

void activate(QWindow *window, const QString &token, const QString &platformName) {
    if (!window)
        return;
    if (!token.isEmpty() && platformName.startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->requestActivate();
}

}  // namespace WindowActivation
