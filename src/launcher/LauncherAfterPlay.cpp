// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBoxLayout>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "Launcher.h"
#include "core/launch/ClientLaunch.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "play/AfterPlay.h"
#include "play/GameStatusPanel.h"
#include "play/LauncherTray.h"
#include "profiles/ProfilesPanel.h"

namespace {

// The controls that start the game client; a server start is not among them.
constexpr const char *clientStartActions[] = {"playAction", "playRpg", "playMap", "joinAction"};

// Compares the control's "action" property with the exact names above. A control without that
// property gives an empty byte array, which equals none of them, so labels and layout widgets
// count as no start.
bool startsClient(const QWidget *control) {
    const QByteArray action = control->property("action").toByteArray();
    for (const char *name : clientStartActions)
        if (action == name)
            return true;
    return false;
}

}  // namespace

// May be called more than once: the owner and its connections are made the first time only, while
// the status panel is looked up at each call, so one bound later is still handed over. The window,
// the binder and `clients` must be set by then.
void Launcher::setUpAfterPlay() {
    if (!afterPlay) {
        afterPlay = new AfterPlay(Preferences::standard(), svc.workspace, this);
        afterPlay->setWindow(window);
        connect(afterPlay, &AfterPlay::gameRunningChanged, this,
                [this](bool running) { enableClientStarts(!running); });
        connect(clients, &ClientLaunch::started, afterPlay, &AfterPlay::clientStarted);
    }
    if (auto *panel = binder->outlet<GameStatusPanel>(QStringLiteral("gameStatus")))
        afterPlay->setPanel(panel);
}

// Needs setUpAfterPlay first, since two of AfterPlay's signals are connected to the tray here. A
// second call returns at once.
void Launcher::setUpTray() {
    if (tray)
        return;
    // The tray reaches the controller through these callbacks, which read its state when they are
    // called. They can therefore be handed over while `profiles` is still null: the list is then
    // empty and no profile is chosen.
    LauncherTray::Operations operations;
    operations.play = [this] { playAction(nullptr); };
    operations.toggleServer = [this] { multiplayerAction(nullptr); };
    operations.serverRunning = [this] { return server != -1; };
    operations.quit = [this] { svc.terminate(); };
    operations.profiles = [this] { return profiles ? profiles->names() : QStringList(); };
    operations.chosenProfile = [this] {
        return profiles ? profiles->chosen() : std::optional<QString>();
    };
    // Plays only once the choice is accepted; a refused name must not start the game with whatever
    // profile was chosen before.
    operations.playProfile = [this](const std::optional<QString> &name) {
        if (profiles && profiles->choose(name))
            playAction(nullptr);
    };
    tray = new LauncherTray(
        window,
        QIcon(QPixmap::fromImage(Bundle::main().imageNamed(QStringLiteral("NSApplicationIcon")))),
        operations, this);
    connect(afterPlay, &AfterPlay::gameRunningChanged, tray,
            [this](bool running) { tray->setPlayEnabled(!running); });
    connect(afterPlay, &AfterPlay::serverHasEnded, tray, &LauncherTray::update);
    connect(tray, &LauncherTray::availabilityChanged, this, &Launcher::showTraySetting);
    connect(&Preferences::standard(), &Preferences::changed, this, [this](const QString &key) {
        if (key == PreferenceKeys::showInTray.name)
            showTraySetting();
    });
    // The connections report later changes only, so the state at start-up is applied by hand.
    showTraySetting();
}

// Runs at set-up and again whenever the tray's availability or the stored setting changes, so each
// step must bear repeating.
void Launcher::showTraySetting() {
    const bool available = LauncherTray::isAvailable();
    if (auto *setting = binder->outlet<QCheckBox>(QStringLiteral("showInTray"))) {
        setting->setEnabled(available);
        // The reason, under the row of the setting it greys out.
        QWidget *page = setting->parentWidget();
        // Finds the label an earlier call made, so a tray that comes and goes shows and hides one
        // label instead of adding more.
        auto *reason = page->findChild<QLabel *>(QStringLiteral("trayReason"));
        auto *column = qobject_cast<QBoxLayout *>(page->layout());
        if (!reason && !available && column) {
            reason = new QLabel(
                tr("Show in the tray is not available: this desktop shows no tray."), page);
            reason->setObjectName(QStringLiteral("trayReason"));
            reason->setWordWrap(true);
            // Falls back to the end of the column: with 5 items and no "afterPlayLayout", row is 4
            // and the label goes in at 5. With that layout at index 2, it goes in at 3.
            int row = column->count() - 1;
            for (int i = 0; i < column->count(); ++i)
                if (QLayout *inner = column->itemAt(i)->layout();
                    inner && inner->objectName() == QLatin1String("afterPlayLayout"))
                    row = i;
            column->insertWidget(row + 1, reason);
        }
        if (reason)
            reason->setVisible(!available);
        // The description's own tooltip while there is a tray.
        if (!setting->property("trayToolTip").isValid())
            setting->setProperty("trayToolTip", setting->toolTip());
        // The first tooltip was stored before this line could replace it, and is stored once only;
        // otherwise the text about the missing tray would be taken for the original and put back
        // later.
        setting->setToolTip(available ? setting->property("trayToolTip").toString()
                                      : tr("This desktop shows no tray: no tray host "
                                           "(StatusNotifierWatcher) answers on the session bus"));
    }
    tray->setWanted(Preferences::standard().boolForKey(PreferenceKeys::showInTray));
}

// Disabling notes the controls it changed, and enabling restores just those. A repeated disable
// adds nothing, because controls already disabled are passed over.
void Launcher::enableClientStarts(bool enabled) {
    if (enabled) {
        // The guarded pointers read null for a control destroyed while the game ran.
        for (const QPointer<QWidget> &control : std::as_const(disabledStarts))
            if (control)
                control->setEnabled(true);
        disabledStarts.clear();
        return;
    }
    // Only what is enabled now, so that a control the binder left disabled stays so.
    for (QWidget *page : {view1, view2, view3, view4, view5}) {
        if (!page)
            continue;
        for (QWidget *control : page->findChildren<QWidget *>())
            if (control->isEnabled() && startsClient(control)) {
                control->setEnabled(false);
                disabledStarts.append(control);
            }
    }
}

void Launcher::openGameLog(QObject *) {
    if (afterPlay)
        afterPlay->openGameLog();
}
