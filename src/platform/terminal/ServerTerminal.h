// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include <sys/types.h>

#include "platform/terminal/Utf8ChunkDecoder.h"

// One dedicated server on a pseudo-terminal of its own, in a session and process group of its
// own. The terminal's output is read without blocking on the thread that owns this object, at
// most readBudgetBytes bytes per wake-up (read until the terminal is empty), and handed on both as
// the bytes received and as UTF-8 text. The run ends once the server has been collected and its
// output read, even when a process it started still holds the terminal: `ended` comes first, then
// `collected`. From then on no signal is sent. The owner deletes the terminal once `collected`.
class ServerTerminal : public QObject {
    Q_OBJECT
  public:
    // The most read from the terminal per wake-up, so that a flood leaves the event loop free.
    static constexpr qsizetype readBudgetBytes = 64 * 1024;
    // How long output is still read after the server has been collected while something else
    // holds the terminal open: what the server wrote last may still be on its way.
    static constexpr int lingerMilliseconds = 100;

    explicit ServerTerminal(QObject *parent = nullptr);
    // Closes the terminal if it is still open; a server still running gets the terminal's hang-up.
    ~ServerTerminal() override;

    // Forks `program` on a new terminal, with `arguments` after its own path and the launcher's
    // environment, in `workingDirectory` (a failure to enter it is ignored). When the program
    // cannot be executed, the child writes `failureMessage` and a newline to the terminal and
    // ends as shells do: with 127 when there is no such program, 126 when it cannot be run.
    // Returns the process id, or -1 when no process was made (errno is set).
    pid_t start(const QString &program, const QStringList &arguments,
                const QString &workingDirectory, const QString &failureMessage);

    pid_t processId() const { return pid; }
    bool isOpen() const { return master >= 0; }
    bool isCollected() const { return collectedStatus.has_value(); }
    // The wait status (as waitpid gives it) once collected.
    std::optional<int> waitStatus() const { return collectedStatus; }

    // Sends SIGKILL to the server and to every process of its group, unless the server has
    // already been waited for.
    void kill();
    // Sends SIGTERM to the server alone, unless it has already been waited for.
    void terminate();

    // Writes what the terminal takes at once of `bytes`, without waiting. Returns the number of
    // bytes taken, or -1 with errno set (EAGAIN when it takes nothing now).
    qsizetype write(QByteArrayView bytes);
    // While on, `writable` is emitted whenever the terminal would take more.
    void watchWritable(bool on);

  signals:
    // The bytes of one read, as received; valid only during the call (connect directly).
    void received(QByteArrayView bytes);
    // The output as text: as UTF-8 of whole characters (valid only during the call), and decoded
    // (only while anyone listens to it).
    void outputUtf8(QByteArrayView text);
    void output(const QString &text);
    // The output is over: the terminal's other side closed, or the server has been collected and
    // what it wrote has been read. The terminal is closed before this is emitted.
    void ended();
    void collected(int waitStatus);
    void writable();

  private:
    void readAvailable();
    void emitOutput(QByteArrayView text);
    void finishOutput();
    // The server may have ended: collect it if so, else look again later (without a process
    // descriptor to wait on).
    void tryCollect();
    void watchExit();

    pid_t pid = -1;
    int master = -1;
    int exitDescriptor = -1;  // readable once the server has ended
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    std::unique_ptr<QSocketNotifier> exitNotifier;
    Utf8ChunkDecoder decoder;
    QByteArray buffer;
    std::optional<int> reapedStatus;     // waited for
    std::optional<int> collectedStatus;  // and told, after the output's end
    QTimer collectTimer;
    QTimer lingerTimer;
    int collectDelay = 1;
};
