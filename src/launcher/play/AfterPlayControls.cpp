// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/AfterPlayControls.h"

#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

#include "core/launch/ClientLaunch.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "play/AfterPlay.h"
#include "play/TraySetting.h"
#include "profiles/ProfilesPanel.h"

namespace {

// The controls that start the game client; a server start is not among them.
constexpr const char *clientStartActions[] = {"playAction", "playRpg", "playMap", "joinAction"};

// Matches the widget's "action" property against the list above. A widget without that property
// yields an empty array, which equals none of the names.
bool startsClient(const QWidget *control) {
    const QByteArray action = control->property("action").toByteArray();
    for (const char *name : clientStartActions)
        if (action == name)
            return true;
    return false;
}

}  // namespace

AfterPlayControls::AfterPlayControls(QMainWindow *window, ClientLaunch *clients,
                                     GameStatusPanel *panel, std::shared_ptr<Workspace> workspace,
                                     std::function<QList<QWidget *>()> pages, QObject *parent)
    : QObject(parent), window(window), pages(std::move(pages)) {
    watch = new AfterPlay(Preferences::standard(), std::move(workspace), this);
    watch->setWindow(window);
    // The loop closes here: a start reported by ClientLaunch goes to AfterPlay, whose running
    // signal comes back to disable the start controls and, at the game's end, to enable them.
    connect(watch, &AfterPlay::gameRunningChanged, this,
            [this](bool running) { enableClientStarts(!running); });
    connect(clients, &ClientLaunch::started, watch, &AfterPlay::clientStarted);
    if (panel)
        watch->setPanel(panel);
}

void AfterPlayControls::setUpTray(LauncherTray::Operations operations, ProfilesPanel *profiles,
                                  QCheckBox *setting) {
    // A second call changes nothing; otherwise there would be two tray icons, each with its own
    // connections.
    if (tray)
        return;
    // The tray keeps these callbacks and may outlive the panel. Once the panel is gone, or when
    // none was given, they yield no names and no choice, and playProfile does nothing.
    QPointer<ProfilesPanel> panel(profiles);
    operations.profiles = [panel] { return panel ? panel->names() : QStringList(); };
    operations.chosenProfile = [panel] {
        return panel ? panel->chosen() : std::optional<QString>();
    };
    // The plain play operation is copied into the callback, and runs after choose has accepted the
    // profile; a refused choice starts nothing.
    operations.playProfile = [panel, play = operations.play](const std::optional<QString> &name) {
        if (panel && panel->choose(name))
            play();
    };
    tray = new LauncherTray(
        window,
        QIcon(QPixmap::fromImage(Bundle::main().imageNamed(QStringLiteral("NSApplicationIcon")))),
        operations, this);
    connect(watch, &AfterPlay::gameRunningChanged, tray,
            [this](bool running) { tray->setPlayEnabled(!running); });
    connect(watch, &AfterPlay::serverHasEnded, tray, &LauncherTray::update);
    new TraySetting(setting, tray, Preferences::standard(), this);
}

void AfterPlayControls::enableClientStarts(bool enabled) {
    if (enabled) {
        // Goes through the recorded controls rather than searching the pages again, so what was
        // disabled for another reason is left alone. A control deleted while the game ran has
        // become null and is skipped.
        for (const QPointer<QWidget> &control : std::as_const(disabledStarts))
            if (control)
                control->setEnabled(true);
        // Emptied so that the next game's record starts afresh.
        disabledStarts.clear();
        return;
    }
    // Only what is enabled now, so that a control the binder left disabled stays so.
    for (QWidget *page : pages()) {
        if (!page)
            continue;
        // findChildren searches the whole tree below the page, so controls nested in group boxes
        // or tabs are found as well.
        for (QWidget *control : page->findChildren<QWidget *>())
            if (control->isEnabled() && startsClient(control)) {
                control->setEnabled(false);
                disabledStarts.append(control);
            }
    }
}
