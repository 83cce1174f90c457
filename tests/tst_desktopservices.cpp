// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "Launcher.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/storage/Preferences.h"
#include "core/profiles/ProfileStore.h"
#include "play/LauncherTray.h"
#include "profiles/ProfilesPanel.h"
#include "support/LaunchRecord.h"
#include "support/StandInDesktopServices.h"
#include "support/StartedLauncher.h"

namespace {

// What the child under X11 reports: one failed check, or nothing.
int failed(const char *what) {
    std::fprintf(stderr, "tray check failed: %s\n", what);
    return 1;
}
#define CHECK(condition)               \
    do {                               \
        if (!(condition))              \
            return failed(#condition); \
    } while (false)

QAction *trayEntry(const char *name) {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->objectName() == "trayMenu")
            return menu->findChild<QAction *>(QLatin1String(name));
    return nullptr;
}

LauncherTray *trayOf(const StartedLauncher &f) {
    return f.launcher->findChild<LauncherTray *>();
}

// Under X11 with the stand-in tray host on the bus (its pid in argv): the tray icon of a started
// launcher, its menu, closing the window while a server runs, the host going away, Quit.
int trayChild(qint64 watcher) {
    StartedLauncher f;
    CHECK(f.showMainPage());
    QMainWindow *window = outlets(f.launcher).window();
    auto *setting = window->findChild<QCheckBox *>("showInTray");
    CHECK(setting && setting->isEnabled());
    setting->click();
    CHECK(Preferences::standard().boolForKey(PreferenceKeys::showInTray));
    LauncherTray *tray = trayOf(f);
    CHECK(tray && QTest::qWaitFor([&] { return tray->isShown(); }, 10000));

    // Play offers the saved profiles, and plays with the one chosen there.
    Preferences::standard().setInteger(PreferenceKeys::afterPlay, 1);
    ProfileSettings laptop = ProfileSettings::live(Preferences::standard(), "1024 x 768");
    laptop.playerName = QStringLiteral("Sam");
    CHECK(ProfileStore(Preferences::standard()).save({QStringLiteral("Laptop"), laptop}));
    tray->update();
    QMenu *profiles = trayEntry("trayPlay")->menu();
    CHECK(profiles && profiles->actions().size() == 2);
    CHECK(profiles->actions().at(0)->isChecked());
    CHECK(profiles->actions().at(1)->text() == "Laptop");
    profiles->actions().at(1)->trigger();
    const std::optional<LaunchRecord> record = LaunchRecord::waitFor(f.home.gameFolder());
    CHECK(record && record->arguments.last() == "-xname \"Sam\"");
    CHECK(f.launcher->profilesPanel()->chosen() == QStringLiteral("Laptop"));
    CHECK(QTest::qWaitFor([&] { return trayEntry("trayPlay")->isEnabled(); }, 15000));

    // Start Server from the menu, then close the window: it hides, the server runs on.
    trayEntry("trayServer")->trigger();
    const pid_t server = f.launcher->serverProcess();
    CHECK(server > 0);
    CHECK(tray->toolTip().contains("the server is running"));
    CHECK(!window->close());
    CHECK(!window->isVisible());
    CHECK(f.terminations == 0);
    CHECK(::kill(server, 0) == 0 && f.launcher->serverProcess() == server);
    CHECK(tray->toolTip().contains("the window is hidden"));
    trayEntry("trayShowHide")->trigger();
    CHECK(window->isVisible());

    // The tray host goes away: nothing breaks, the setting greys out with its reason, and a
    // window hidden meanwhile comes back.
    trayEntry("trayShowHide")->trigger();
    CHECK(!window->isVisible());
    CHECK(::kill(pid_t(watcher), SIGTERM) == 0);
    CHECK(QTest::qWaitFor([&] { return !setting->isEnabled(); }, 10000));
    CHECK(window->isVisible());
    auto *reason = window->findChild<QLabel *>("trayReason");
    CHECK(reason && reason->isVisible());

    // Quit from the menu quits as closing the window would, and quitting kills the server.
    trayEntry("trayQuit")->trigger();
    CHECK(f.terminations == 1);
    f.launcher->applicationWillTerminate();
    CHECK(QTest::qWaitFor([&] { return ::kill(server, 0) == -1; }, 10000));
    return 0;
}

}  // namespace

class DesktopServicesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void aNotificationReachesTheService();
    void aFailedGameAndAServerEndingUnseenAreNotified();
    void aServiceThatNeverAnswersIsNotWaitedFor();
    void withoutAServiceOrABusNothingBreaks();
    void theTrayIconRegistersAndKeepsTheServer();

  private:
    std::unique_ptr<PrivateSessionBus> bus;
};

void DesktopServicesTest::initTestCase() {
    bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(bus->isValid(), "dbus-daemon is needed (Debian's dbus-daemon)");
}

void DesktopServicesTest::aNotificationReachesTheService() {
    StandInService service(QStringLiteral("notifications"));
    QVERIFY(service.isReady());
    DesktopNotifications::notify(QStringLiteral("Summary line"), QStringLiteral("Body <b>x</b>"));
    const std::optional<QString> call = service.waitForCall(QStringLiteral("Notify"));
    QVERIFY(call);
    QCOMPARE(call->split(u'\t'), (QStringList{"Notify", QCoreApplication::applicationName(),
                                              "Summary line", "Body <b>x</b>"}));
}

void DesktopServicesTest::aFailedGameAndAServerEndingUnseenAreNotified() {
    StandInService service(QStringLiteral("notifications"));
    QVERIFY(service.isReady());
    StartedLauncher f;
    QVERIFY(f.showMainPage());
    Preferences &prefs = Preferences::standard();
    prefs.setInteger(PreferenceKeys::afterPlay, 1);
    prefs.setString(PreferenceKeys::advancedOptions, QStringLiteral("--say=<oops> --exit=2"));
    QVERIFY(f.launcher->playFile(std::nullopt));
    std::optional<QString> call = service.waitForCall(QStringLiteral("Notify"), 20000);
    QVERIFY(call);
    QVERIFY(call->contains("\tvantamere failed to start: it exited with status 2 after 0:0"));
    // The game's own last words, as text, never markup.
    QVERIFY(call->endsWith("\t&lt;oops&gt;"));

    // A server that ends while the window is hidden.
    prefs.setString(PreferenceKeys::serverOptions, QStringLiteral("--exit=3"));
    outlets(f.launcher).window()->hide();
    f.launcher->multiplayerAction(nullptr);
    const QString prefix = QStringLiteral("Notify\t%1\tServer exited with status 3")
                               .arg(QCoreApplication::applicationName());
    QVERIFY(service.waitForCall(prefix, 20000));
}

void DesktopServicesTest::aServiceThatNeverAnswersIsNotWaitedFor() {
    StandInService service(QStringLiteral("silent-notifications"));
    QVERIFY(service.isReady());
    QElapsedTimer clock;
    clock.start();
    DesktopNotifications::notify(QStringLiteral("one"), QString());
    DesktopNotifications::notify(QStringLiteral("two"), QString());
    // Sent, and the caller went on at once: a call waited for would take the answer's timeout.
    QVERIFY(clock.elapsed() < DesktopNotifications::answerTimeoutMilliseconds / 2);
    QVERIFY(service.waitForCall(
        QStringLiteral("Notify\t%1\ttwo").arg(QCoreApplication::applicationName())));
}

void DesktopServicesTest::withoutAServiceOrABusNothingBreaks() {
    // No service on the bus.
    DesktopNotifications::notify(QStringLiteral("nobody listens"), QString());
    QTest::qWait(200);
    // No bus at all, in a process of its own (the bus connection is made once a process).
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/bus"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--notify-alone")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void DesktopServicesTest::theTrayIconRegistersAndKeepsTheServer() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    QVERIFY2(!xvfb.isEmpty(), "xvfb-run is needed for the tray (Debian's xvfb)");
    StandInService watcher(QStringLiteral("tray-watcher"));
    QVERIFY(watcher.isReady());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(xvfb, {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                       QStringLiteral("--tray-child"), QString::number(watcher.processId())});
    QVERIFY(child.waitForFinished(90000));
    QCOMPARE(child.exitCode(), 0);
    const std::optional<QString> registered =
        watcher.waitForCall(QStringLiteral("RegisterStatusNotifierItem"), 1000);
    QVERIFY(registered);
    // The item is registered by its connection's name on the bus.
    QVERIFY2(registered->section(u'\t', 1).size() > 1, qPrintable(*registered));
}

int main(int argc, char **argv) {
    if (const std::optional<int> code = runStandInIfAsked(argc, argv))
        return *code;
    if (argc > 1 && qstrcmp(argv[1], "--notify-alone") == 0) {
        QCoreApplication app(argc, argv);
        DesktopNotifications::notify(QStringLiteral("no bus"), QString());
        QTest::qWait(200);
        return 0;
    }
    if (argc > 2 && qstrcmp(argv[1], "--tray-child") == 0) {
        QApplication app(argc, argv);
        return trayChild(QByteArray(argv[2]).toLongLong());
    }
    QApplication app(argc, argv);
    DesktopServicesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopservices.moc"
