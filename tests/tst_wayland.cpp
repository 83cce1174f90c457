// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "Launcher.h"
#include "platform/desktop/SdlDisplayList.h"
#include "platform/desktop/WindowActivation.h"
#include "platform/storage/Preferences.h"
#include "support/FakeAlerts.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

struct OnWayland {
    TestHome home;
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    int terminations = 0;
    std::unique_ptr<Launcher> launcher;
    OnWayland() {
        home.installGame();
        Preferences::standard().setString(QStringLiteral("name"), QStringLiteral("Player"));
        LauncherServices services;
        services.alerts = alerts;
        // The real helper, as the launcher has it beside its executable.
        services.displays = std::make_shared<SdlDisplayList>(
            QStringLiteral(LAUNCHER_BUNDLE "/Contents/MacOS/display-modes"));
        services.terminate = [this] { ++terminations; };
        launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
        launcher->awakeFromNib();
    }
    ~OnWayland() { launcher.reset(); }
};

}  // namespace

// The launcher as a native Wayland client of a headless weston (scripts/on-weston): run from
// the normal suite, the test starts itself again under its own compositor.
class WaylandTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    }

    // The window comes up and every page switches in, each through its toolbar item.
    void windowOpensAndEveryPageSwitches() {
        OnWayland w;
        QMainWindow *window = w.launcher->mainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const char *tag : {"2", "3", "4", "5", "1"}) {
            QAction *item = w.launcher->toolbarItemForItemIdentifier(QString::fromLatin1(tag));
            QVERIFY(item);
            item->trigger();
            const QString page = QStringLiteral("view") + QLatin1String(tag);
            QTRY_VERIFY2(window->centralWidget() && window->centralWidget()->objectName() == page,
                         tag);
        }
        QVERIFY(window->isVisible());
    }

    // The game is told which compositor to draw on.
    void gameGetsTheWaylandDisplay() {
        OnWayland w;
        w.launcher->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.launcher->mainWindow()));
        QVERIFY(w.launcher->playFile(std::nullopt));
        const auto record = LaunchRecord::waitFor(w.home.gameFolder(), 20000);
        QVERIFY(record);
        QVERIFY(record->environment.contains("WAYLAND_DISPLAY=" + qgetenv("WAYLAND_DISPLAY")));
        QVERIFY(record->environment.contains("XDG_RUNTIME_DIR=" + qgetenv("XDG_RUNTIME_DIR")));
        QCOMPARE(w.terminations, 1);
    }

    // The display-mode helper answers for the compositor's output, or the screens' own sizes
    // stand in: either way the pop-up offers sizes.
    void resolutionsOffered() {
        OnWayland w;
        w.launcher->initResolutions();
        auto *resolutions =
            w.launcher->mainWindow()->findChild<QComboBox *>(QStringLiteral("resolutions"));
        QVERIFY(resolutions);
        QVERIFY(resolutions->count() > 0);
        QVERIFY2(resolutions->itemText(0).contains(QLatin1String(" x ")),
                 qPrintable(resolutions->itemText(0)));
    }

    // A hand-over's token takes the Wayland road: it is handed to Qt's Wayland plugin through
    // XDG_ACTIVATION_TOKEN, which asks the compositor by xdg-activation where it offers it
    // (weston 10's headless backend does not, so the token stays unused there).
    void handOverTakesTheWaylandPath() {
        OnWayland w;
        w.launcher->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.launcher->mainWindow()));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        WindowActivation::activate(w.launcher->mainWindow()->windowHandle(),
                                   QStringLiteral("token-7"), QGuiApplication::platformName());
        const QByteArray left = qgetenv("XDG_ACTIVATION_TOKEN");
        QVERIFY2(left.isEmpty() || left == "token-7", left.constData());
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QVERIFY(w.launcher->mainWindow()->isVisible());
    }
};

int main(int argc, char *argv[]) {
    // Not yet on Wayland: once more, under a compositor of its own.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("wayland")) {
        QCoreApplication app(argc, argv);
        QStringList arguments{QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral(SOURCE_DIR "/scripts/on-weston"), arguments);
        if (!child.waitForStarted() || !child.waitForFinished(240000)) {
            std::fprintf(stderr, "scripts/on-weston did not run: %s\n",
                         qPrintable(child.errorString()));
            return 1;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
    }
    QApplication app(argc, argv);
    WaylandTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
