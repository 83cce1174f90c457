// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "platform/diagnostics/LauncherLog.h"

// Builds one Notify call, sends it asynchronously and leaves a watcher behind that logs an error
// reply. Nothing is kept between calls: the id in a successful reply is dropped, so each call
// makes a separate notification.
void DesktopNotifications::notify(const QString &summary, const QString &body,
                                  const QString &icon) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(launcherLog) << "no session bus for the notification:" << summary;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // A service that is not running yet is not started for us: a missing one is no failure.
    call.setAutoStartService(false);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QCoreApplication::applicationName());
    // Notify matches arguments by position and D-Bus type, hence the casts: uint(0) replaces no
    // earlier notification, the empty list offers no actions, and int(-1) leaves the expiry time
    // to the server.
    call << QCoreApplication::applicationName() << uint(0) << icon << summary << body
         << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMilliseconds),
                                                QCoreApplication::instance());
    // The lambda runs after notify() has returned, so it holds its own copy of the summary.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [summary](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError())
                             qCDebug(launcherLog) << "the notification" << summary
                                                  << "was not shown:" << reply.error().message();
                         // The watcher is still emitting its signal here, so it may only be
                         // deleted once control is back in the event loop.
                         finished->deleteLater();
                     });
}
