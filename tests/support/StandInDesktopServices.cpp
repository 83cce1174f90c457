// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StandInDesktopServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>
#include <QVariantMap>
#include <cstdio>

namespace {

void say(const QStringList &fields) {
    std::fputs((fields.join(u'\t') + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

class Notifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    explicit Notifications(bool answers) : answers(answers) {}

  public slots:
    uint Notify(const QString &app, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &, const QVariantMap &, int) {
        say({QStringLiteral("Notify"), app, summary, body});
        // With a delayed reply the value returned below is not sent, so the caller is left
        // waiting.
        if (!answers)
            setDelayedReply(true);  // and never send it
        // Counting up before returning makes the first id 1, so 0 is not handed out at the start.
        return ++last;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

  private:
    bool answers;
    uint last = 0;
};

class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  public:
    // Reports a host although none is shown, so that a tray item finds somewhere to register.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

  public slots:
    void RegisterStatusNotifierItem(const QString &service) {
        // The list is extended before the signal goes out, so a listener that reads the property
        // in response finds the new item.
        registered.append(service);
        say({QStringLiteral("RegisterStatusNotifierItem"), service});
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

  signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

  private:
    QStringList registered;
};

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    // Without forking, the daemon stays this object's direct child, which the destructor can kill.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000))
        return;
    QByteArray line;
    // The address may arrive in pieces, so reading goes on to the newline; the 10 seconds apply to
    // each wait, not to the whole loop.
    while (!line.contains('\n') && daemon.waitForReadyRead(10000))
        line += daemon.readAllStandardOutput();
    address = QString::fromUtf8(line).trimmed();
    if (!address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon.kill();
    daemon.waitForFinished(5000);
}

StandInService::StandInService(const QString &kind) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stand-in"), kind});
    // A child that fails to register prints no "ready", so this waits out the full timeout and
    // leaves `ready` false.
    ready = waitForCall(QStringLiteral("ready")).has_value();
}

StandInService::~StandInService() {
    stop();
}

void StandInService::stop() {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // The child gets 5 seconds to end by itself before it is killed; the last wait collects it.
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

QStringList StandInService::calls() {
    pending += process.readAllStandardOutput();
    // Only whole lines move to `received`; a tail such as "Notify" without its newline stays in
    // `pending` for the next call. The "ready" line is kept as well, so it is counted among the
    // calls.
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
        received.append(QString::fromUtf8(pending.left(end)));
        pending.remove(0, end + 1);
    }
    return received;
}

std::optional<QString> StandInService::waitForCall(const QString &prefix, int milliseconds) {
    std::optional<QString> found;
    (void)QTest::qWaitFor(
        [&] {
            // The whole history is searched each time, so an earlier call satisfies the wait at
            // once, and the latest match wins. The wait runs the event loop, which lets a launcher
            // in this process go on working.
            for (const QString &line : calls())
                if (line.startsWith(prefix))
                    found = line;
            return found.has_value();
        },
        milliseconds);
    return found;
}

std::optional<int> runStandInIfAsked(int argc, char **argv) {
    if (argc < 3 || qstrcmp(argv[1], "--stand-in") != 0)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    const QString kind = QString::fromLatin1(argv[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject *service = nullptr;
    QString name, path;
    if (kind == QLatin1String("tray-watcher")) {
        service = new TrayWatcher;
        name = QStringLiteral("org.kde.StatusNotifierWatcher");
        path = QStringLiteral("/StatusNotifierWatcher");
    } else {
        // Any kind other than "tray-watcher" and "notifications" gives the silent service.
        service = new Notifications(kind == QLatin1String("notifications"));
        name = QStringLiteral("org.freedesktop.Notifications");
        path = QStringLiteral("/org/freedesktop/Notifications");
    }
    // The object is registered before the name, so whoever sees the name appear can already call
    // it.
    if (!bus.registerObject(path, service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(name))
        return 1;
    say({QStringLiteral("ready")});
    return app.exec();
}

#include "StandInDesktopServices.moc"
