// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>

#include "Launcher.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "play/AfterPlay.h"
#include "play/GameStatusPanel.h"

namespace {

// The controls that start the game client; a server start is not among them.
constexpr const char *clientStartActions[] = {"playAction", "playRpg", "playMap", "joinAction"};

bool startsClient(const QWidget *control) {
    const QByteArray action = control->property("action").toByteArray();
    for (const char *name : clientStartActions)
        if (action == name)
            return true;
    return false;
}

}  // namespace

void Launcher::setUpAfterPlay() {
    if (!afterPlay) {
        afterPlay = new AfterPlay(Preferences::standard(), svc.workspace, this);
        afterPlay->setWindow(window);
        connect(afterPlay, &AfterPlay::gameRunningChanged, this,
                [this](bool running) { enableClientStarts(!running); });
    }
    if (auto *panel = binder->outlet<GameStatusPanel>(QStringLiteral("gameStatus")))
        afterPlay->setPanel(panel);
}

void Launcher::enableClientStarts(bool enabled) {
    if (enabled) {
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
