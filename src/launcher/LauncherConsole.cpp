// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <utility>

#include "Launcher.h"
#include "console/CommandField.h"
#include "console/ConsoleFindBar.h"
#include "console/ConsoleView.h"
#include "core/server/ServerRun.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "platform/storage/CommandHistoryFile.h"
#include "platform/storage/StateFolder.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/WindowBinder.h"
#include "play/AfterPlay.h"

namespace {

QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The last 20 runs, 200 MB in all.
constexpr int serverRunsKept = 20;
// The product is worked out as int before it widens: 209,715,200 fits, but 2048 in place of 200
// would overflow.
constexpr qint64 serverLogBytesKept = 200 * 1024 * 1024;

}  // namespace

// Each outlet may be missing from the description, in which case its part is skipped here and in
// the methods below.
void Launcher::setUpConsole(WindowBinder *binder) {
    serverCommand = binder->outlet<CommandField>(QStringLiteral("serverCommand"));
    consoleFind = binder->outlet<ConsoleFindBar>(QStringLiteral("consoleFind"));
    serverStatus = binder->outlet<QLabel>(QStringLiteral("serverStatus"));
    if (console) {
        openLogAction = new QAction(tr("Open Lo&g"), console);
        connect(openLogAction, &QAction::triggered, this, [this] { openLog(console); });
        console->addAction(openLogAction);
        // The find bar is attached with the console's page where there is one, else with the
        // console itself.
        if (consoleFind)
            consoleFind->attach(console, view4 ? view4 : console);
    }
    if (serverCommand) {
        // Stays disabled until serverRunning(true), as a command has nowhere to go before that.
        serverCommand->setEnabled(false);
        connect(serverCommand, &CommandField::commandEntered, this, &Launcher::sendCommand);
        connect(serverCommand, &CommandField::historyChanged, this, [](const QStringList &entries) {
            CommandHistoryFile::save(CommandHistoryFile::path(), entries);
        });
    }
}

void Launcher::serverRunning(bool running) {
    // Said wherever the focus is; the end is said with its end line (the console's status).
    if (running && console)
        AccessibleAnnouncement::announce(console, localized("ServerStartedMesg"));
    // A button's new title goes unheard by screen readers of this Qt (its name change arrives
    // without the name): Start, become Stop under the focus, says so itself.
    if (multiplayer && multiplayer->window()->focusWidget() == multiplayer)
        AccessibleAnnouncement::announce(multiplayer, multiplayer->text().remove(u'&'));
    if (!serverCommand)
        return;
    // Read when first needed rather than at start-up.
    if (running && !std::exchange(historyLoaded, true))
        serverCommand->setHistory(CommandHistoryFile::load(CommandHistoryFile::path()));
    // Enabled after the history is loaded, so the stored entries are there before the first
    // command can be typed.
    serverCommand->setEnabled(running);
}

// Makes the run for one server start and connects it to the console, the status label and After
// Play. The controller is its parent, and `serverRun` points to the newest run only; the one it
// replaces is disconnected here and deleted once it has ended.
ServerRun *Launcher::makeServerRun() {
    ServerRun::Texts texts;
    texts.cannotStart = expand(localized("ServerAlertMesg"));
    texts.exited = localized("ServerExitedMesg");
    texts.signalled = localized("ServerSignalledMesg");
    texts.notStarted = localized("ServerNotStartedMesg");
    texts.logNotKept = localized("ServerLogNotKeptMesg");
    texts.logFailed = localized("ServerLogFailedMesg");
    texts.logFull = localized("ServerLogFullMesg");
    texts.commandControl = localized("CommandControlMesg");
    texts.commandTooLong = localized("CommandTooLongMesg");
    texts.commandNotTaken = localized("CommandNotTakenMesg");
    ServerRun::Settings settings;
    settings.logFolder = StateFolder::serverLogs();
    settings.runsKept = serverRunsKept;
    settings.logBytes = serverLogBytesKept;
    settings.supervisor =
        Bundle::main().bundlePath() + QStringLiteral("/Contents/MacOS/server-supervisor");

    // The run before goes quiet: what it still says belongs to a run no longer shown.
    if (ServerRun *old = serverRun) {
        old->disconnect(this);
        if (console)
            old->disconnect(console);
        if (serverStatus)
            old->disconnect(serverStatus);
        // A run that has ended will not signal its end again, so it is deleted now; one still
        // going deletes itself at its end. That connection has the run itself as receiver, so the
        // disconnects above do not touch it.
        if (old->hasEnded())
            old->deleteLater();
        else
            connect(old, &ServerRun::ended, old, &QObject::deleteLater);
    }
    auto *run = new ServerRun(settings, texts, this);
    serverRun = run;
    // The run is captured by value, so the handler learns which run's output ended even after
    // `serverRun` has moved on to another.
    connect(run, &ServerRun::outputEnded, this, [this, run] { serverDataAvailable(run); });
    if (console) {
        connect(run, &ServerRun::textUtf8, console, &ConsoleView::appendUtf8);
        connect(run, &ServerRun::notice, console, &ConsoleView::appendLine);
        // An empty line means the end has nothing to say, and the console keeps its text and
        // status. With the console as context, the connection goes when the console does.
        connect(run, &ServerRun::ended, console,
                [console = console](ServerRun::End, const QString &line) {
                    if (line.isEmpty())
                        return;
                    console->appendLine(line);
                    console->setStatus(line);
                });
    }
    connect(run, &ServerRun::ended, this, [this](ServerRun::End, const QString &line) {
        if (afterPlay && !line.isEmpty())
            afterPlay->serverEnded(line);
    });
    if (serverStatus) {
        // Clears what the previous run left, so its status is not read as the new one's.
        serverStatus->clear();
        serverStatus->setAccessibleName(QString());
        connect(run, &ServerRun::statusChanged, serverStatus,
                [label = serverStatus](const QString &status) {
                    label->setText(status);
                    label->setAccessibleName(status);
                    // A log notice or the end matters wherever the focus is.
                    AccessibleAnnouncement::announce(label, status);
                });
    }
    return run;
}

// With no server process the id is -1 and the command is dropped.
void Launcher::sendCommand(const QString &command) {
    if (server > 0 && serverRun)
        serverRun->send(command);
}

// Prefers the newest run's log. The folder is opened instead when there is no run, when the run
// has no log path, or when the file has since been removed.
void Launcher::openLog(QObject *) {
    const QString latest = serverRun ? serverRun->logPath() : QString();
    if (!latest.isEmpty() && QFileInfo::exists(latest)) {
        services().workspace->openFile(latest);
        return;
    }
    // No run yet: the folder, made if need be so that there is something to show.
    const QString folder = StateFolder::serverLogs();
    // Nothing is opened when the folder cannot be made.
    QString error;
    if (StateFolder::makePrivate(folder, &error))
        services().workspace->openFile(folder);
}
