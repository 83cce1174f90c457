// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ServerConsole.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "console/CommandField.h"
#include "console/ConsoleFindBar.h"
#include "console/ConsoleView.h"
#include "core/launch/GameStart.h"
#include "core/server/ServerRun.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "platform/storage/CommandHistoryFile.h"
#include "platform/storage/StateFolder.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/WindowBinder.h"

namespace {

QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The last 20 runs, 200 MB in all.
constexpr int serverRunsKept = 20;
// The product is worked out in int before it widens: 209,715,200 fits, but from 2048 * 1024 * 1024
// on it would overflow, so a larger limit needs a qint64 factor.
constexpr qint64 serverLogBytesKept = 200 * 1024 * 1024;

}  // namespace

ServerConsole::ServerConsole(std::shared_ptr<Workspace> workspace, QObject *parent)
    : QObject(parent), workspace(std::move(workspace)) {}

// Only finds and wires the page's own controls. A run made before this call is not connected here,
// because makeRun connects a run to whatever widgets are known at that moment.
void ServerConsole::attach(ConsoleView *view, QWidget *page, const WindowBinder &binder) {
    // Attaching the same view twice would add a second Open Log action and connect the field
    // again, so each command would be sent twice.
    if (!view || view == console)
        return;
    view->awakeFromNib();
    console = view;
    field = binder.outlet<CommandField>(QStringLiteral("serverCommand"));
    status = binder.outlet<QLabel>(QStringLiteral("serverStatus"));
    startStop = binder.outlet<QPushButton>(QStringLiteral("multiplayer"));
    auto *openLogAction = new QAction(tr("Open Lo&g"), console);
    connect(openLogAction, &QAction::triggered, this, &ServerConsole::openLog);
    console->addAction(openLogAction);
    if (auto *find = binder.outlet<ConsoleFindBar>(QStringLiteral("consoleFind")))
        find->attach(console, page ? page : console.data());
    // The field stays off until setRunning has loaded the saved history, so the first save cannot
    // replace the file with a list that lacks the earlier entries.
    if (field) {
        field->setEnabled(false);
        connect(field, &CommandField::commandEntered, this, &ServerConsole::send);
        connect(field, &CommandField::historyChanged, this, [](const QStringList &entries) {
            CommandHistoryFile::save(CommandHistoryFile::path(), entries);
        });
    }
}

ServerRun *ServerConsole::latest() const {
    return run;
}

// Callers set the button's title first, since it is read here to be spoken: a title "&Stop" is
// said as "Stop".
void ServerConsole::setRunning(bool on) {
    running = on;
    // Said wherever the focus is; the end is said with its end line (the console's status).
    if (running && console)
        AccessibleAnnouncement::announce(console, localized("ServerStartedMesg"));
    // A button's new title goes unheard by screen readers of this Qt (its name change arrives
    // without the name): Start, become Stop under the focus, says so itself.
    if (startStop && startStop->window()->focusWidget() == startStop)
        AccessibleAnnouncement::announce(startStop, startStop->text().remove(u'&'));
    // Leaving before historyLoaded is touched keeps the load pending until there is a field to
    // take it.
    if (!field)
        return;
    // Read when first needed rather than at start-up.
    if (running && !std::exchange(historyLoaded, true))
        field->setHistory(CommandHistoryFile::load(CommandHistoryFile::path()));
    field->setEnabled(running);
}

// Connects the new run but does not start it, so a caller that starts it afterwards misses none of
// its signals.
ServerRun *ServerConsole::makeRun() {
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
    if (ServerRun *old = run) {
        // Disconnecting by receiver also removes the lambdas below, because each was connected
        // with this, the console or the label as its context object. A new connection needs one of
        // these contexts to go quiet here too.
        old->disconnect(this);
        if (console)
            old->disconnect(console);
        if (status)
            old->disconnect(status);
        // A run still going must outlive its replacement, so it deletes itself on its own ended
        // signal. That connection has the old run as receiver and is made after the disconnects,
        // which therefore leave it alone.
        if (old->hasEnded())
            old->deleteLater();
        else
            connect(old, &ServerRun::ended, old, &QObject::deleteLater);
    }
    // As a child of this object, a run that has not ended by then is destroyed with it.
    auto *made = new ServerRun(settings, texts, this);
    run = made;
    connect(made, &ServerRun::outputEnded, this, [this, made] { emit outputEnded(made); });
    if (console) {
        connect(made, &ServerRun::textUtf8, console, &ConsoleView::appendUtf8);
        connect(made, &ServerRun::notice, console, &ConsoleView::appendLine);
        // The console as context makes Qt drop the connection when the view is destroyed, so the
        // captured plain pointer is never used after that.
        connect(made, &ServerRun::ended, console,
                [view = console.data()](ServerRun::End, const QString &line) {
                    if (line.isEmpty())
                        return;
                    view->appendLine(line);
                    view->setStatus(line);
                });
    }
    // Qt calls slots in the order they were connected, so the console has its end line before
    // serverEnded goes out.
    connect(made, &ServerRun::ended, this, [this](ServerRun::End, const QString &line) {
        if (!line.isEmpty())
            emit serverEnded(line);
    });
    if (status) {
        // Clears what the run before left, both on screen and in the name a screen reader would
        // read.
        status->clear();
        status->setAccessibleName(QString());
        connect(made, &ServerRun::statusChanged, status,
                [label = status.data()](const QString &text) {
                    label->setText(text);
                    label->setAccessibleName(text);
                    // A log notice or the end matters wherever the focus is.
                    AccessibleAnnouncement::announce(label, text);
                });
    }
    return made;
}

// The run before is let go by makeRun even if this start fails; the failed run is then the latest.
// On failure the button, the field and the running flag stay as they were.
pid_t ServerConsole::start(const GameStart &start) {
    const pid_t started = makeRun()->start(start.program, start.arguments, start.workingDirectory,
                                           QDateTime::currentDateTime());
    if (started == -1) {
        if (console)
            console->appendLine(expand(localized("ServerAlertMesg")));
        return -1;
    }
    if (startStop)
        startStop->setText(localized("Stop"));
    setRunning(true);
    return started;
}

// Only the stop itself depends on `server`; the button, field and blank line change in any case. A
// -1 from a failed start matches no run. The run stays connected, so output and an end line that
// come later still reach the console.
void ServerConsole::stop(pid_t server) {
    if (server > 0 && run && run->processId() == server)
        run->stop();
    if (startStop)
        startStop->setText(localized("Start"));
    setRunning(false);
    if (console)
        console->appendText(QStringLiteral("\n \n"));
}

// A command that arrives while no server runs is dropped without a message.
void ServerConsole::send(const QString &command) {
    if (running && run)
        run->send(command);
}

void ServerConsole::openLog() {
    const QString latestLog = run ? run->logPath() : QString();
    // A log that has since been removed from disk leads to the folder as well, not just a missing
    // run.
    if (!latestLog.isEmpty() && QFileInfo::exists(latestLog)) {
        workspace->openFile(latestLog);
        return;
    }
    // No run yet: the folder, made if need be so that there is something to show.
    const QString folder = StateFolder::serverLogs();
    QString error;
    if (StateFolder::makePrivate(folder, &error))
        workspace->openFile(folder);
}
