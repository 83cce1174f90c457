// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <cerrno>

#include <unistd.h>

#include "Launcher.h"
#include "console/ConsoleView.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/OpenRequests.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/process/ClientStart.h"
#include "platform/storage/RunLogFolder.h"
#include "platform/storage/StateFolder.h"
#include "platform/terminal/ServerTerminal.h"
#include "platform/widgets/Alerts.h"
#include "play/AfterPlay.h"

namespace {

constexpr int clientRunsKept = 10;

QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

}  // namespace

bool Launcher::launchGame(const QStringList &arguments) {
    // The launcher is ending with the client it started: nothing asked for meanwhile (a second
    // file of the same hand-over, a click still queued) may start another.
    if (endingWithClient)
        return false;
    const GameStart start = gameStart(arguments);
    if (start.kind == GameStart::Kind::Server)
        return startServer(start);
    // One watched game at a time.
    if (afterPlay && afterPlay->refusesStart())
        return false;
    return startClient(start);
}

GameStart Launcher::gameStart(const QStringList &arguments) const {
    const QString gameFolder = cwd();
    return GameStart::describe(
        gameFolder, Bundle::executablePath(gameFolder + u'/' + expand(QStringLiteral(":s.app"))),
        arguments, environ);
}

bool Launcher::startClient(const GameStart &start) {
    // The launcher usually quits right after the start; a crash message of the client's would be
    // lost with its terminal, so its output goes to a log of its own.
    const RunLogFolder logs(StateFolder::clientLogs(), clientRunsKept);
    const RunLogFolder::Opened log =
        start.program ? logs.create(QDateTime::currentDateTime()) : RunLogFolder::Opened{};
    if (start.program && log.descriptor < 0)
        qCWarning(launcherLog) << "the client's output is not kept in" << logs.path() << ":"
                               << log.error;
    const bool watched = afterPlay && afterPlay->watchesNextStart();
    const ClientStart::Started started =
        !start.program ? ClientStart::Started{ENOENT, -1}
        : watched ? ClientStart::startWatched(*start.program, start.arguments, start.environment,
                                              start.workingDirectory, log.descriptor)
                  : ClientStart::Started{
                        ClientStart::start(*start.program, start.arguments, start.environment,
                                           start.workingDirectory, log.descriptor),
                        -1};
    const int error = started.error;
    if (log.descriptor >= 0) {
        ::close(log.descriptor);
        if (error != 0)
            ::unlink(QFile::encodeName(log.path).constData());
    }
    if (error != 0) {
        qCWarning(launcherLog).noquote()
            << "The game could not be started:"
            << (start.program ? *start.program : QStringLiteral("no game executable")) << ":"
            << qt_error_string(error);
        svc.alerts->beginCriticalAlertSheet(window, expand(localized("ClientAlertTitle")),
                                            QString(), QString(),
                                            expand(localized("ClientAlertMesg")));
        return false;
    }
    if (watched) {
        afterPlay->watch(started.pid, log.descriptor >= 0 ? log.path : QString());
        return true;
    }
    if (server == -1) {
        endingWithClient = true;
        if (openRequests)
            openRequests->close();
        svc.terminate();
    }
    return true;
}

bool Launcher::startServer(const GameStart &start) {
    if (server != -1)
        return false;
    const QString failure = expand(localized("ServerAlertMesg"));
    auto *terminal = new ServerTerminal(this);
    // With no game bundle there is nothing to execute: the child reports that like any other
    // failed exec, through the terminal.
    server = terminal->start(start.program.value_or(QString()), start.arguments,
                             start.workingDirectory, failure);
    if (server == -1) {
        delete terminal;
        if (console)
            console->appendLine(failure);
        killServer();
        return false;
    }
    serverTerminal = terminal;
    if (multiplayer)
        multiplayer->setText(localized("Stop"));
    serverRunning(true);
    // Nothing is read before the event loop runs again, so the log misses no byte.
    keepServerLog(terminal);
    connect(terminal, &ServerTerminal::output, this,
            [this, terminal](const QString &text) { serverDataAvailable(terminal, text); });
    connect(terminal, &ServerTerminal::ended, this,
            [this, terminal] { serverDataAvailable(terminal, QString()); });
    connect(terminal, &ServerTerminal::collected, this,
            [this, terminal](int status) { serverCollected(terminal, status); });
    connect(terminal, &ServerTerminal::collected, terminal, &QObject::deleteLater);
    return true;
}

void Launcher::serverDataAvailable(ServerTerminal *reader, const QString &data) {
    if (!data.isEmpty()) {
        if (console)
            console->appendText(data);
        return;
    }
    // The terminal has closed itself. The end of a server stopped before the one now running
    // must leave the running one, its button and the console alone.
    if (reader == serverTerminal)
        killServer();
}

void Launcher::killServer() {
    // The pid is signalled through its terminal, which knows whether it has been collected.
    if (server > 0 && serverTerminal && serverTerminal->processId() == server)
        serverTerminal->kill();
    server = -1;
    if (multiplayer)
        multiplayer->setText(localized("Start"));
    serverRunning(false);
    if (console)
        console->appendText(QStringLiteral("\n \n"));
}

void Launcher::applicationWillTerminate() {
    killServer();
}

void Launcher::endEditing() {
    QWidget *focused = window ? window->focusWidget() : nullptr;
    if (!focused)
        return;
    if (focused->hasFocus()) {
        focused->clearFocus();
        return;
    }
    // A window that is not active gets no focus events; finish the edit as leaving the field
    // would.
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        emit edit->editingFinished();
}
