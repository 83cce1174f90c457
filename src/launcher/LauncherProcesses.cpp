// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "play/AfterPlay.h"
#include "play/AfterPlayControls.h"
#include "play/ClientStarter.h"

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
    return start.kind == GameStart::Kind::Server ? startServer(start) : startClient(start);
}

GameStart Launcher::gameStart(const QStringList &arguments) const {
    const QString gameFolder = cwd();
    return GameStart::describe(
        gameFolder, Bundle::executablePath(gameFolder + u'/' + expand(QStringLiteral(":s.app"))),
        arguments, environ, clientExtras());
}

bool Launcher::startClient(const GameStart &start) {
    const ClientStarter::Outcome outcome = clientStarter->start(start);
    if (outcome == ClientStarter::Outcome::Started && server == -1) {
        clients->endWithClient();
        if (openRequests)
            openRequests->close();
        svc.terminate();
    }
    return outcome != ClientStarter::Outcome::NotStarted;
}

bool Launcher::startServer(const GameStart &start) {
    if (server != -1)
        return false;
    server = serverConsole->start(start);
    if (server == -1) {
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
