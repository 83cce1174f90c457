// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <unistd.h>

#include "Launcher.h"
#include "console/ConsoleView.h"
#include "console/ServerConsole.h"
#include "core/launch/ClientLaunch.h"
#include "core/server/ServerRun.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/OpenRequests.h"
#include "platform/widgets/Alerts.h"
#include "play/AfterPlay.h"
#include "play/AfterPlayControls.h"
#include "profiles/LaunchSettingsTexts.h"

namespace {

QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

}  // namespace

bool Launcher::launchGame(const QStringList &arguments) {
    // The launcher is ending with the client it started: nothing asked for meanwhile (a second
    // file of the same hand-over, a click still queued) may start another.
    if (clients->endingWithClient())
        return false;
    const GameStart start = gameStart(arguments);
    if (start.kind == GameStart::Kind::Server)
        return startServer(start);
    // One watched game at a time.
    if (afterPlay->afterPlay()->refusesStart())
        return false;
    return startClient(start);
}

GameStart Launcher::gameStart(const QStringList &arguments) const {
    const QString gameFolder = cwd();
    return GameStart::describe(
        gameFolder, Bundle::executablePath(gameFolder + u'/' + expand(QStringLiteral(":s.app"))),
        arguments, environ, clientExtras());
}

bool Launcher::startClient(const GameStart &start) {
    // A "Run through" command that cannot run is named, not taken for a missing game.
    if (const QString problem = LaunchSettingsTexts::wrapperProblem(start.wrapper);
        !problem.isEmpty() && start.program) {
        svc.alerts->beginCriticalAlertSheet(
            window, expand(localized("ClientAlertTitle")), QString(), QString(),
            expand(localized("WrapperAlertMesg")).arg(*start.program, problem));
        return false;
    }
    const bool watched = afterPlay->afterPlay()->prepareStart();
    if (!clients->launch(start, watched)) {
        svc.alerts->beginCriticalAlertSheet(window, expand(localized("ClientAlertTitle")),
                                            QString(), QString(),
                                            expand(localized("ClientAlertMesg")));
        return false;
    }
    // AfterPlay has taken the client from the launch's `started`.
    if (watched)
        return true;
    if (server == -1) {
        clients->endWithClient();
        if (openRequests)
            openRequests->close();
        svc.terminate();
    }
    return true;
}

bool Launcher::startServer(const GameStart &start) {
    if (server != -1)
        return false;
    ServerRun *run = serverConsole->makeRun();
    server = run->start(start.program, start.arguments, start.workingDirectory,
                        QDateTime::currentDateTime());
    if (server == -1) {
        if (console)
            console->appendLine(expand(localized("ServerAlertMesg")));
        killServer();
        return false;
    }
    if (multiplayer)
        multiplayer->setText(localized("Stop"));
    serverConsole->setRunning(true);
    return true;
}

void Launcher::serverDataAvailable(ServerRun *reader) {
    // The end of a server stopped before the one now running must leave the running one, its
    // button and the console alone.
    if (reader == serverConsole->latest())
        killServer();
}

void Launcher::killServer() {
    if (ServerRun *run = serverConsole->latest(); server > 0 && run && run->processId() == server)
        run->stop();
    server = -1;
    if (multiplayer)
        multiplayer->setText(localized("Start"));
    serverConsole->setRunning(false);
    if (console)
        console->appendText(QStringLiteral("\n \n"));
}

void Launcher::applicationWillTerminate() {
    killServer();
}

void Launcher::openLog(QObject *) {
    serverConsole->openLog();
}

void Launcher::openGameLog(QObject *) {
    afterPlay->afterPlay()->openGameLog();
}

void Launcher::sendCommand(const QString &command) {
    serverConsole->send(command);
}

void Launcher::endEditing() {
    // Commits what is being typed. The focus stays where it is: a button pressed with the
    // keyboard keeps it for the next press, a field for more typing.
    QWidget *focused = window ? window->focusWidget() : nullptr;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
        spin->interpretText();
    else if (auto *edit = qobject_cast<QLineEdit *>(focused))
        emit edit->editingFinished();
}
