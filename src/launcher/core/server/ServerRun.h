// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include <sys/types.h>

#include "platform/storage/RunLogFolder.h"

class LogWriter;
class ServerTerminal;

// One dedicated server run, from its start to its end: it owns the server's terminal, the log of
// everything the server wrote, the commands written to it and the line that says how it ended.
// Made for each start; the console and the controller subscribe to its signals. Main thread only.
class ServerRun : public QObject {
    Q_OBJECT
  public:
    // The texts a run shows, in the user's language; each %1 (and %2) is filled in as noted.
    struct Texts {
        QString cannotStart;      // written by the child when the program cannot be run
        QString exited;           // %1: the exit code
        QString signalled;        // %1: the signal's number, %2: its name
        QString notStarted;       // %1: 126 or 127
        QString logNotKept;       // %1: why
        QString logFailed;        // %1: why
        QString logFull;          // %1: the bound ("200 MB")
        QString commandControl;   // %1: the character, as U+XXXX
        QString commandTooLong;   // %1: its bytes, %2: the most
        QString commandNotTaken;  // %1: the bytes of earlier commands still waiting
    };
    struct Settings {
        QString logFolder;  // empty: no log
        int runsKept = 20;
        qint64 logBytes = 200 * 1024 * 1024;  // all runs' logs together, this one's included
        QString supervisor;  // the supervising helper; empty: the server runs on its own
    };
    // Bytes of commands queued for a server that reads slowly; a command beyond is refused.
    static constexpr qsizetype queuedCommandBytes = 256 * 1024;

    enum class End { Exited, Signalled, NotStarted, Unknown };
    Q_ENUM(End)

    ServerRun(Settings settings, Texts texts, QObject *parent = nullptr);
    ~ServerRun() override;

    // Starts `program` (none: there is nothing to run, which the child reports as a failed
    // start) with `arguments` in `workingDirectory`, and its log. The process id, or -1 when no
    // process could be made; then nothing more comes of this run.
    pid_t start(const std::optional<QString> &program, const QStringList &arguments,
                const QString &workingDirectory, const QDateTime &startTime);

    pid_t processId() const;
    // Started and its output not yet over.
    bool isRunning() const;
    // Never started, or collected: nothing more comes of it.
    bool hasEnded() const;
    QString logPath() const { return log; }
    // What stays in view of this run: a notice about its log, and how it ended.
    QString status() const;

    // Ends the server and everything it started. Nothing happens once it has been collected.
    void stop();
    // Writes `command` and a line feed to the server, whole, after what is queued before it; or
    // refuses it with a notice.
    void send(const QString &command);

  signals:
    // The server's output as UTF-8 of whole characters, valid only during the call (connect the
    // console directly), and as text (made only while anyone listens to it).
    void textUtf8(QByteArrayView text);
    void text(const QString &text);
    // A line of the launcher's about this run: a refused command, the log's trouble.
    void notice(const QString &line);
    // The output is over: the terminal has closed.
    void outputEnded();
    // The server has been collected; `line` says how it ended ("" when that is unknown).
    void ended(ServerRun::End how, const QString &line);
    void statusChanged(const QString &status);

  private:
    void openLog(const QDateTime &startTime);
    void keep(QByteArrayView bytes);
    // Hands what the log has gathered over to be written; says so when a write has failed.
    void flushLog();
    // The same, and waits until the whole output is in the log.
    void finishLog();
    void flushCommands();
    void collected(int waitStatus);
    void setLogNotice(const QString &line);
    // The bound on the logs, as people write sizes ("200 MB").
    QString boundText() const;

    Settings settings;
    Texts texts;
    ServerTerminal *terminal = nullptr;  // a child, deleted with the run
    bool supervised = false;
    std::unique_ptr<LogWriter> writer;
    std::optional<RunLogFolder> logs;
    qint64 othersBytes = 0;
    QString log;
    QByteArray pending;  // whole commands the terminal has not taken yet
    QString logNotice;
    QString endLine;
    QTimer stopFallback;
    // The log reaches the disk soon after the output, not only in whole blocks.
    QTimer logFlush;
};
