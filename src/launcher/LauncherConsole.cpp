// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <memory>
#include <utility>

#include "Launcher.h"
#include "console/CommandField.h"
#include "console/ConsoleFindBar.h"
#include "console/ConsoleView.h"
#include "core/launch/ServerEndLine.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "platform/storage/CommandHistoryFile.h"
#include "platform/storage/LogWriter.h"
#include "platform/storage/RunLogFolder.h"
#include "platform/storage/StateFolder.h"
#include "platform/terminal/ServerTerminal.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/WindowBinder.h"

namespace {

QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The last 20 runs, 200 MB in all.
constexpr int serverRunsKept = 20;
constexpr qint64 serverLogBytesKept = 200 * 1024 * 1024;
// The longest line a terminal hands its reader whole (a line feed ends it).
constexpr qsizetype longestCommand = 4095;

}  // namespace

void Launcher::setUpConsole(WindowBinder *binder) {
    serverCommand = binder->outlet<CommandField>(QStringLiteral("serverCommand"));
    consoleFind = binder->outlet<ConsoleFindBar>(QStringLiteral("consoleFind"));
    if (console) {
        openLogAction = new QAction(tr("Open Lo&g"), console);
        connect(openLogAction, &QAction::triggered, this, [this] { openLog(console); });
        console->addAction(openLogAction);
        if (consoleFind)
            consoleFind->attach(console, view4 ? view4 : console);
    }
    if (serverCommand) {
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
    if (!serverCommand)
        return;
    // Read when first needed rather than at start-up.
    if (running && !std::exchange(historyLoaded, true))
        serverCommand->setHistory(CommandHistoryFile::load(CommandHistoryFile::path()));
    serverCommand->setEnabled(running);
}

void Launcher::keepServerLog(ServerTerminal *terminal) {
    const RunLogFolder logs(StateFolder::serverLogs(), serverRunsKept, serverLogBytesKept);
    const RunLogFolder::Opened opened = logs.create(QDateTime::currentDateTime());
    serverLogPath = opened.path;
    if (opened.descriptor < 0) {
        if (console)
            console->appendLine(localized("ServerLogNotKeptMesg").arg(opened.error));
        return;
    }
    auto log = std::make_shared<LogWriter>(opened.descriptor);
    connect(terminal, &ServerTerminal::received, terminal, [this, log](QByteArrayView bytes) {
        QString error;
        if (!log->write(bytes, &error) && console)
            console->appendLine(localized("ServerLogFailedMesg").arg(error));
    });
}

void Launcher::serverCollected(ServerTerminal *reader, int waitStatus) {
    if (reader != serverTerminal || !console)
        return;
    const QString line = ServerEndLine::text(waitStatus, localized("ServerExitedMesg"),
                                             localized("ServerSignalledMesg"));
    if (line.isEmpty())
        return;
    console->appendLine(line);
    console->setStatus(line);
}

void Launcher::sendCommand(const QString &command) {
    if (server <= 0 || !serverTerminal || !serverTerminal->isOpen())
        return;
    QByteArray bytes = command.toUtf8();
    if (bytes.size() > longestCommand) {
        if (console)
            console->appendLine(
                localized("CommandTooLongMesg").arg(bytes.size()).arg(longestCommand));
        return;
    }
    bytes += '\n';
    const qsizetype taken = serverTerminal->write(bytes);
    if (taken < bytes.size() && console)
        console->appendLine(localized("CommandDroppedMesg")
                                .arg(bytes.size() - qMax(taken, qsizetype(0)))
                                .arg(bytes.size()));
}

void Launcher::openLog(QObject *) {
    if (!serverLogPath.isEmpty() && QFileInfo::exists(serverLogPath)) {
        services().workspace->openFile(serverLogPath);
        return;
    }
    // No run yet: the folder, made if need be so that there is something to show.
    const QString folder = StateFolder::serverLogs();
    QString error;
    if (StateFolder::makePrivate(folder, &error))
        services().workspace->openFile(folder);
}
