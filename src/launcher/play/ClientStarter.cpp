// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/ClientStarter.h"

#include <QWidget>

#include "core/launch/ClientLaunch.h"
#include "core/launch/GameStart.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/widgets/Alerts.h"
#include "play/AfterPlay.h"
#include "profiles/LaunchSettingsTexts.h"

namespace {

// Carries one request to start the game through its checks and reports the outcome. start() turns
// the request away while a watched game runs, then for a wrapper that cannot run, and only then
// launches. Failures found here are told through alert() as NotStarted. A watched client leaves
// the launcher open, while an unwatched one ends it unless a server runs.
QString localized(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

}  // namespace

ClientStarter::ClientStarter(ClientLaunch &clients, AfterPlay &afterPlay,
                             std::shared_ptr<Alerts> alerts, QWidget *window,
                             std::function<void()> endLauncher)
    : clients(clients),
      afterPlay(afterPlay),
      alerts(std::move(alerts)),
      window(window),
      endLauncher(std::move(endLauncher)) {}

void ClientStarter::alert(const QString &message) {
    alerts->beginCriticalAlertSheet(window, localized("ClientAlertTitle"), QString(), QString(),
                                    message);
}

ClientStarter::Outcome ClientStarter::start(const GameStart &start, bool serverRuns) {
    // One watched game at a time.
    if (afterPlay.refusesStart())
        return Outcome::NotStarted;
    // The program is needed too, since the message names it; without one the start goes on to the
    // launch, whose failure has an alert of its own.
    if (const QString problem = LaunchSettingsTexts::wrapperProblem(start.wrapper);
        !problem.isEmpty() && start.program) {
        alert(localized("WrapperAlertMesg").arg(*start.program, problem));
        return Outcome::NotStarted;
    }
    // Asked before the launch, because the answer decides how the client is started.
    const bool watched = afterPlay.prepareStart();
    if (!clients.launch(start, watched)) {
        alert(localized("ClientAlertMesg"));
        return Outcome::NotStarted;
    }
    // AfterPlay has taken a watched client from the launch's `started`.
    if (watched)
        return Outcome::Watched;
    if (!serverRuns) {
        clients.endWithClient();
        endLauncher();
    }
    return Outcome::Started;
}
