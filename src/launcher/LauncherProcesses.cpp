// SPDX-License-Identifier: GPL-3.0-or-later
#include <utility>

#include <unistd.h>

#include "Launcher.h"
#include "console/ServerConsole.h"
#include "core/launch/ClientLaunch.h"
#include "core/launch/GameFolderSearch.h"
#include "platform/bundle/Bundle.h"
#include "play/AfterPlay.h"
#include "play/AfterPlayControls.h"
#include "play/ClientStarter.h"
#include "play/EditedSettings.h"

bool Launcher::launchGame(const QStringList &arguments) {
    // The launcher is ending with the client it started: nothing asked for meanwhile (a second
    // file of the same hand-over, a click still queued) may start another.
    if (clients->endingWithClient())
        return false;
    const GameStart start = gameStart(arguments);
    if (start.kind == GameStart::Kind::Server)
        return startServer(start);
    return clientStarter->start(start, server != -1) != ClientStarter::Outcome::NotStarted;
}

GameStart Launcher::gameStart(const QStringList &arguments) const {
    const QString gameFolder = cwd();
    return GameStart::describe(gameFolder,
                               Bundle::executablePath(GameFolderSearch::gameBundle(gameFolder)),
                               arguments, environ, edited->clientExtras());
}

bool Launcher::startServer(const GameStart &start) {
    if (server != -1)
        return false;
    server = serverConsole->start(start);
    if (server == -1)
        killServer();
    return server != -1;
}

void Launcher::serverDataAvailable(ServerRun *reader) {
    // The end of a server stopped before the one now running must leave the running one, its
    // button and the console alone.
    if (reader == serverConsole->latest())
        killServer();
}

void Launcher::killServer() {
    serverConsole->stop(std::exchange(server, -1));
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
