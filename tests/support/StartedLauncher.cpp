// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StartedLauncher.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include "platform/desktop/DisplayList.h"
#include "platform/storage/Preferences.h"
#include "support/LauncherOutlets.h"

namespace {

// Brings up a real launcher against recorded services and a fixed display, and takes it down
// again. The game and the preferences are put in place before the launcher is built, and
// `awakeFromNib` runs last, once its services are set. The test shares the alerts and workspace
// with the launcher, so it can read them afterwards.
class OneDisplay : public DisplayList {
  public:
    std::optional<QList<quint32>> activeDisplays(int) override { return QList<quint32>{1}; }
    std::optional<QList<DisplayMode>> availableModes(quint32) override {
        return QList<DisplayMode>{{1024, 768}, {800, 600}};
    }
};

}  // namespace

StartedLauncher::StartedLauncher() {
    home.installGame();
    Preferences &prefs = Preferences::standard();
    prefs.setString(QStringLiteral("name"), QStringLiteral("Player"));
    prefs.setInteger(QStringLiteral("fullscreen"), 1);
    LauncherServices services;
    services.alerts = alerts;
    services.workspace = workspace;
    services.displays = std::make_shared<OneDisplay>();
    services.terminate = [this] { ++terminations; };
    launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
    launcher->awakeFromNib();
}

StartedLauncher::~StartedLauncher() {
    // The server is a separate process, so it is stopped while there is still a launcher to ask.
    if (launcher && launcher->serverProcess() > 0)
        launcher->killServer();
    launcher.reset();  // before the TestHome goes
}

bool StartedLauncher::showMainPage() {
    outlets(launcher).window()->setCentralWidget(outlets(launcher).view1());
    outlets(launcher).window()->show();
    // Activation is requested explicitly; the result tells only whether the window was exposed.
    QApplication::setActiveWindow(outlets(launcher).window());
    return QTest::qWaitForWindowExposed(outlets(launcher).window());
}
