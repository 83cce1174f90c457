// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/server/ServerRun.h"

#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <utility>

#include <errno.h>
#include <sys/wait.h>

#include "core/console/ServerCommand.h"
#include "core/launch/ServerEndLine.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/LogWriter.h"
#include "platform/terminal/ServerTerminal.h"
#include "platform/terminal/Utf8ChunkDecoder.h"

namespace {

// A supervised server that has not ended this long after Stop is ended outright.
constexpr int stopFallbackMilliseconds = 3000;
// How long the server's output may wait in the log's block before it is written.
constexpr int logFlushMilliseconds = 100;

}  // namespace

ServerRun::ServerRun(Settings settings, Texts texts, QObject *parent)
    : QObject(parent), settings(std::move(settings)), texts(std::move(texts)) {
    // In this body settings and texts mean the parameters, already moved from, not the members;
    // the lambdas and methods that run later use the members.
    stopFallback.setSingleShot(true);
    stopFallback.setInterval(stopFallbackMilliseconds);
    connect(&stopFallback, &QTimer::timeout, this, [this] {
        if (terminal)
            terminal->kill();
    });
    logFlush.setSingleShot(true);
    logFlush.setInterval(logFlushMilliseconds);
    connect(&logFlush, &QTimer::timeout, this, &ServerRun::flushLog);
}

// Defined here, where LogWriter is a complete type, as the owning pointer to it needs for
// deletion.
ServerRun::~ServerRun() = default;

pid_t ServerRun::start(const std::optional<QString> &program, const QStringList &arguments,
                       const QString &workingDirectory, const QDateTime &startTime) {
    // The terminal is kept after a successful start, even once the server has ended, so one
    // ServerRun serves one run. A failed start clears it again and may be repeated.
    if (terminal)
        return -1;
    terminal = new ServerTerminal(this);
    const QString game = program.value_or(QString());
    // Decided once per run and remembered, because stop() has to end a supervised server
    // differently from a bare one.
    supervised = !settings.supervisor.isEmpty() && QFileInfo(settings.supervisor).isExecutable();
    if (!settings.supervisor.isEmpty() && !supervised)
        qCWarning(launcherLog).noquote() << "No server supervisor at" << settings.supervisor
                                         << "; what the server starts may outlive it";
    // The supervisor gets the text for a failed start and the game's path ahead of the server's
    // own arguments; without a supervisor the game is started directly.
    const pid_t pid =
        supervised
            ? terminal->start(settings.supervisor, QStringList{texts.cannotStart, game} + arguments,
                              workingDirectory, texts.cannotStart)
            : terminal->start(game, arguments, workingDirectory, texts.cannotStart);
    if (pid < 0) {
        delete terminal;
        terminal = nullptr;
        return -1;
    }
    // Nothing is read before the event loop runs again, so the log misses no byte.
    openLog(startTime);
    connect(terminal, &ServerTerminal::received, this, &ServerRun::keep);
    connect(terminal, &ServerTerminal::outputUtf8, this, [this](QByteArrayView bytes) {
        // The bytes go out first and undecoded; the QString form is made only when someone is
        // connected to text().
        emit textUtf8(bytes);
        if (isSignalConnected(QMetaMethod::fromSignal(&ServerRun::text)))
            emit text(Utf8ChunkDecoder::text(bytes));
    });
    // Whoever hears of the end finds the whole output in the log.
    connect(terminal, &ServerTerminal::ended, this, [this] {
        finishLog();
        emit outputEnded();
    });
    connect(terminal, &ServerTerminal::collected, this, &ServerRun::collected);
    connect(terminal, &ServerTerminal::writable, this, &ServerRun::flushCommands);
    return pid;
}

pid_t ServerRun::processId() const {
    return terminal ? terminal->processId() : -1;
}

// Not the opposite of hasEnded(): this asks whether the terminal is open, the other whether the
// process has been collected. Before a start this is false and hasEnded() is true.
bool ServerRun::isRunning() const {
    return terminal && terminal->isOpen();
}

bool ServerRun::hasEnded() const {
    return !terminal || terminal->isCollected();
}

// The end of the server and the state of its log are separate messages; when both are set they
// share the line, the end first.
QString ServerRun::status() const {
    if (endLine.isEmpty() || logNotice.isEmpty())
        return endLine.isEmpty() ? logNotice : endLine;
    return endLine + QStringLiteral(" \u2014 ") + logNotice;
}

void ServerRun::stop() {
    if (!terminal || terminal->isCollected())
        return;
    if (!supervised) {
        terminal->kill();
        return;
    }
    // The supervisor ends the server and everything it started, then itself as the server
    // ended; a signal to the process group would end the supervisor first.
    terminal->terminate();
    // A second Stop does not start the wait over, so the server is ended outright three seconds
    // after the first one at the latest.
    if (!stopFallback.isActive())
        stopFallback.start();
}

void ServerRun::openLog(const QDateTime &startTime) {
    if (settings.logFolder.isEmpty())
        return;
    logs.emplace(settings.logFolder, settings.runsKept, settings.logBytes);
    const RunLogFolder::Opened opened = logs->create(startTime);
    log = opened.path;
    // The run goes on without a log: writer stays null, and keep(), flushLog() and finishLog() all
    // pass over that.
    if (opened.descriptor < 0) {
        setLogNotice(texts.logNotKept.arg(opened.error));
        return;
    }
    // Stays -1 when logBytes is negative. Otherwise this run may use what the other logs leave:
    // with a bound of 1000 bytes and 600 in older runs the limit is 400, and it never falls below
    // 0.
    qint64 limit = -1;
    if (settings.logBytes >= 0) {
        othersBytes = logs->bytesBesides(log);
        limit = qMax(qint64(0), settings.logBytes - othersBytes);
    }
    const QString full = texts.logFull.arg(boundText());
    // A write that fails is heard of here soon, not only with the next output.
    writer = std::make_unique<LogWriter>(
        opened.descriptor, limit, "\n" + full.toUtf8() + "\n",
        [this] { QMetaObject::invokeMethod(this, &ServerRun::flushLog, Qt::QueuedConnection); });
}

QString ServerRun::boundText() const {
    return QLocale().formattedDataSize(settings.logBytes, 0, QLocale::DataSizeTraditionalFormat);
}

// Makes room, writes, then turns the outcome into a notice. With a bound of 1000 and 600 bytes in
// older runs, letting go of one with 200 raises this run's limit from 400 to 600.
void ServerRun::keep(QByteArrayView bytes) {
    if (!writer || !writer->isOpen())
        return;
    // This run comes first: older runs go to make room for it, within the bound for all.
    while (!writer->fits(bytes.size())) {
        const qint64 freed = logs->letGoOldest(log);
        // No older run could be let go; the write below is still made, and its outcome says
        // whether the log is full.
        if (freed < 0)
            break;
        othersBytes = qMax(qint64(0), othersBytes - freed);
        writer->setLimit(settings.logBytes - othersBytes);
    }
    QString error;
    switch (writer->write(bytes, &error)) {
        case LogWriter::Outcome::Written:
            // A running timer is left alone, so steady output cannot keep putting off the flush.
            if (writer->hasGathered() && !logFlush.isActive())
                logFlush.start();
            break;
        case LogWriter::Outcome::Failed:
            setLogNotice(texts.logFailed.arg(error));
            break;
        case LogWriter::Outcome::Full:
            setLogNotice(texts.logFull.arg(boundText()));
            break;
    }
}

void ServerRun::flushLog() {
    // The flush may also come from the writer's queued call, which makes a waiting timer needless.
    logFlush.stop();
    QString error;
    if (writer && !writer->flush(&error))
        setLogNotice(texts.logFailed.arg(error));
}

void ServerRun::finishLog() {
    logFlush.stop();
    QString error;
    if (writer && !writer->finish(&error))
        setLogNotice(texts.logFailed.arg(error));
}

void ServerRun::setLogNotice(const QString &line) {
    // Set before the signals, because status() reads it. A later notice replaces the earlier one.
    logNotice = line;
    emit notice(line);
    emit statusChanged(status());
}

void ServerRun::send(const QString &command) {
    if (!isRunning())
        return;
    const ServerCommand::Checked checked = ServerCommand::check(command);
    switch (checked.refusal) {
        case ServerCommand::Refusal::ControlCharacter:
            emit notice(texts.commandControl.arg(ServerCommand::codePoint(checked.control)));
            return;
        case ServerCommand::Refusal::TooLong:
            emit notice(texts.commandTooLong.arg(checked.bytes).arg(ServerCommand::longestBytes));
            return;
        case ServerCommand::Refusal::None:
            break;
    }
    // A command is queued whole or refused whole, so the bound never leaves half a line for the
    // server to read.
    if (pending.size() + checked.line.size() > queuedCommandBytes) {
        emit notice(texts.commandNotTaken.arg(pending.size()));
        return;
    }
    pending += checked.line;
    // Tried at once; what the terminal does not take stays in pending, in the order the commands
    // were given.
    flushCommands();
}

// Needs a terminal: send() has checked for one, and the other call comes from the terminal's own
// signal. A write may take part of the queue: of 10 bytes with 4 taken, the last 6 go round again.
void ServerRun::flushCommands() {
    while (!pending.isEmpty()) {
        const qsizetype n = terminal->write(pending);
        if (n > 0) {
            pending.remove(0, n);
            continue;
        }
        // Zero is tested before errno, which tells something only after a failed write.
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            // The rest, the end of a command included, goes when the terminal takes more.
            terminal->watchWritable(true);
            return;
        }
        pending.clear();  // the terminal is gone: nothing more can reach the server
    }
    // With nothing left to send there is no need to hear that the terminal can take more.
    terminal->watchWritable(false);
}

void ServerRun::collected(int waitStatus) {
    // The process is gone, so the fallback must not fire any more and commands still queued have
    // nobody to read them.
    stopFallback.stop();
    pending.clear();
    endLine = ServerEndLine::text(waitStatus, texts.exited, texts.signalled, texts.notStarted);
    // Stays Unknown when the wait status yields no line. A server that was not started is tested
    // for first, so that it is not reported as one that exited.
    End how = End::Unknown;
    if (!endLine.isEmpty())
        how = ServerEndLine::isNotStarted(waitStatus) ? End::NotStarted
              : WIFEXITED(waitStatus)                 ? End::Exited
                                                      : End::Signalled;
    // Sent after endLine is set, as status() is built from it, and before ended(), so a listener
    // to the end finds the status already up to date.
    emit statusChanged(status());
    emit ended(how, endLine);
}
