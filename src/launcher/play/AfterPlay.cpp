// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/AfterPlay.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <utility>

#include "core/launch/GameRun.h"
#include "core/launch/LogTail.h"
#include "core/settings/Extras.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/Workspace.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/RunLogNames.h"
#include "platform/storage/StateFolder.h"
#include "play/GameStatusPanel.h"

// Follows a game client from its start to its end and treats the window, the panel and the
// desktop's notifications accordingly. prepareStart() comes before each start and notes whether
// the client is to be watched; clientStarted() uses that note up and hands the client to watch().
// The end comes back through ended(), which updates the panel, brings back a window hidden for the
// game and sends the signals. `run` stays after the game has ended, so that its log can still be
// opened, until the next watched start replaces it.
AfterPlay::AfterPlay(Preferences &preferences, std::shared_ptr<Workspace> w, QObject *parent)
    : QObject(parent), prefs(preferences), workspace(std::move(w)) {}

// A game still running plays on: its watcher lets it go.
AfterPlay::~AfterPlay() = default;

void AfterPlay::setWindow(QMainWindow *w) {
    window = w;
}

void AfterPlay::setPanel(GameStatusPanel *p) {
    panel = p;
    if (!panel)
        return;
    connect(panel, &GameStatusPanel::stopRequested, this, &AfterPlay::stopGame);
    connect(panel, &GameStatusPanel::openLogRequested, this, &AfterPlay::openGameLog);
}

bool AfterPlay::prepareStart() {
    nextWatched = AfterPlayChoices::read(prefs) != AfterPlayChoice::Quit;
    return nextWatched;
}

void AfterPlay::clientStarted(qint64 pid, const QString &logPath) {
    // Clearing the flag as it is read makes one prepareStart() good for one client: a second start
    // without it goes unwatched.
    if (std::exchange(nextWatched, false))
        watch(pid_t(pid), logPath);
}

bool AfterPlay::isGameRunning() const {
    return run && run->isRunning();
}

bool AfterPlay::refusesStart() {
    if (!isGameRunning())
        return false;
    if (panel)
        panel->showRefused();
    emit startRefused();
    return true;
}

void AfterPlay::watch(pid_t pid, const QString &logPath) {
    delete run;
    run = new GameRun(pid, logPath, this);
    // The handler keeps the run it was connected for, since `run` may point to a later one when it
    // is called; ended() compares the two.
    GameRun *started = run;
    connect(run, &GameRun::ended, this,
            [this, started](const GameEnd &end) { ended(started, end); });
    if (panel)
        panel->showRunning(run);
    hidWindow = false;
    // The choice is read again here, so a change since prepareStart() still decides about hiding.
    // hidWindow is set only when this call hid the window, so one that was already hidden is not
    // brought up at the end.
    if (AfterPlayChoices::read(prefs) == AfterPlayChoice::HideUntilEnd && window &&
        window->isVisible()) {
        window->hide();
        hidWindow = true;
    }
    emit gameRunningChanged(true);
}

void AfterPlay::stopGame() {
    if (isGameRunning())
        run->stop(stopGraceMilliseconds);
}

void AfterPlay::ended(GameRun *ended, const GameEnd &end) {
    if (ended != run)
        return;
    QStringList lines;
    QString note;
    if (end.failed()) {
        if (run->logPath().isEmpty()) {
            note = tr("Its output was not kept in a log.");
        } else {
            QString error;
            // Lines and note are gathered for a failed end only. An unreadable log leaves its
            // error in the note, which the panel shows and the notification falls back on when
            // there are no lines.
            lines = LogTail::lastLines(run->logPath(), logLinesShown, &error);
            if (!error.isEmpty())
                note = tr("Its log could not be read: %1").arg(error);
        }
    }
    if (panel)
        panel->showEnded(end, lines, note, !run->logPath().isEmpty());
    if (hidWindow && window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    hidWindow = false;
    if (end.failed()) {
        // The game's own words go in as text: the service may read the body as markup.
        const QString last = lines.isEmpty() ? note : lines.constLast();
        // Cut first and escaped after: the other way round the cut could split an entity such as
        // "&lt;". The escaped body may thus be longer than notificationBodyLength.
        DesktopNotifications::notify(GameStatusPanel::endText(end),
                                     last.left(notificationBodyLength).toHtmlEscaped(),
                                     QLatin1String(productName));
    }
    // Listeners hear that no game is running before they hear how it ended.
    emit gameRunningChanged(false);
    emit gameEnded(end);
}

void AfterPlay::openGameLog() {
    // The log of the run on show first: it is the one the status speaks of.
    if (run && !run->logPath().isEmpty() && QFileInfo::exists(run->logPath())) {
        workspace->openFile(run->logPath());
        return;
    }
    const QString folder = StateFolder::clientLogs();
    if (folder.isEmpty())
        return;
    // Without a log of the current run, the newest in the folder is opened; when there is none,
    // the folder itself, once makePrivate() has succeeded.
    const QString newest = RunLogNames::newest(QDir(folder).entryList(QDir::Files));
    if (!newest.isEmpty()) {
        workspace->openFile(folder + u'/' + newest);
        return;
    }
    QString error;
    if (StateFolder::makePrivate(folder, &error))
        workspace->openFile(folder);
}

void AfterPlay::serverEnded(const QString &line) {
    // A notification only while the window is hidden, when its own display cannot be seen; the
    // signal goes out either way.
    if (window && !window->isVisible())
        DesktopNotifications::notify(line, QString(), QLatin1String(productName));
    emit serverHasEnded();
}
