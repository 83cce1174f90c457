// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "core/launch/ClientLaunch.h"
#include "play/AfterPlay.h"
#include "play/AfterPlayControls.h"
#include "play/LauncherTray.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"

namespace {

QPushButton *control(QWidget *page, const char *action, bool enabled = true) {
    auto *button = new QPushButton(page);
    button->setProperty("action", QByteArray(action));
    button->setEnabled(enabled);
    return button;
}

}  // namespace

class AfterPlayControlsTest : public QObject {
    Q_OBJECT
  private slots:
    // While a watched game runs, the controls that start a client are off on every page there is
    // then; the server's start stays on, and once the game has ended only what was turned off
    // comes back on, so a control that was off before stays off.
    void clientStartsAreOffWhileAGameRuns() {
        TestHome home;
        ClientLaunch clients(home.stateFolder() + "/client-logs");
        QWidget main, maps;
        QWidget *later = nullptr;
        AfterPlayControls controls(nullptr, &clients, nullptr, std::make_shared<FakeWorkspace>(),
                                   [&] {
                                       return QList<QWidget *>{&main, &maps, later};
                                   });
        QPushButton *play = control(&main, "playAction");
        QPushButton *join = control(&main, "joinAction");
        QPushButton *rpg = control(&main, "playRpg", false);
        QPushButton *server = control(&main, "multiplayerAction");
        QPushButton *map = control(&maps, "playMap");

        emit controls.afterPlay()->gameRunningChanged(true);
        for (QPushButton *off : {play, join, rpg, map})
            QVERIFY(!off->isEnabled());
        QVERIFY(server->isEnabled());

        QWidget built;  // a page built while the game runs
        later = &built;
        QPushButton *fromLater = control(&built, "playAction");
        emit controls.afterPlay()->gameRunningChanged(false);
        for (QPushButton *on : {play, join, map, server, fromLater})
            QVERIFY(on->isEnabled());
        QVERIFY(!rpg->isEnabled());
    }

    // The tray's Play offers each profile under its name as it is written, an '&' in it
    // included, and plays with that name.
    void trayPlaysTheProfilesAsNamed() {
        const QStringList names{QStringLiteral("Rock & Roll"), QStringLiteral("Sam's &Rig")};
        std::optional<QString> played;
        LauncherTray::Operations ops;
        ops.profiles = [&] { return names; };
        ops.chosenProfile = [&] { return std::optional(names.at(1)); };
        ops.playProfile = [&](const std::optional<QString> &name) { played = name; };
        LauncherTray tray(nullptr, QIcon(), ops);
        tray.update();
        const QMenu *profiles = tray.playAction()->menu();
        QVERIFY(profiles);
        const QList<QAction *> entries = profiles->actions();
        QCOMPARE(entries.size(), 3);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(entries.at(i + 1)->iconText(), names.at(i));
            QCOMPARE(entries.at(i + 1)->isChecked(), i == 1);
        }
        entries.at(1)->trigger();
        QCOMPARE(played, std::optional(names.at(0)));
    }
};

QTEST_MAIN(AfterPlayControlsTest)
#include "tst_afterplaycontrols.moc"
