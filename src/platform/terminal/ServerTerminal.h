#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include <sys/types.h>

#include "platform/terminal/Utf8ChunkDecoder.h"

// One dedicated server on a pseudo-terminal of its own. The terminal's output is read without
// blocking on the thread that owns this object, a bounded amount per wake-up, decoded as UTF-8
// and handed on as text. After the output ends the server's exit status is collected; from then
// on the process id is never signalled again. The owner deletes the terminal once `collected`.
class ServerTerminal : public QObject {
    Q_OBJECT
  public:
    // The most read from the terminal per wake-up, so that a flood leaves the event loop free.
    static constexpr qsizetype readBudgetBytes = 64 * 1024;

    explicit ServerTerminal(QObject *parent = nullptr);
    // Closes the terminal if it is still open; a server still running gets the terminal's hang-up.
    ~ServerTerminal() override;

    // Forks `program` on a new terminal, with `arguments` after its own path and the launcher's
    // environment, in `workingDirectory` (a failure to enter it is ignored). When the program
    // cannot be executed, the child writes `failureMessage` and a newline to the terminal and
    // ends with code 0. Returns the process id, or -1 when no process was made (errno is set).
    pid_t start(const QString &program, const QStringList &arguments,
                const QString &workingDirectory, const QString &failureMessage);

    pid_t processId() const { return pid; }
    bool isOpen() const { return master >= 0; }
    bool isCollected() const { return collectedStatus.has_value(); }
    // The wait status (as waitpid gives it) once collected.
    std::optional<int> waitStatus() const { return collectedStatus; }

    // Sends SIGKILL, unless the process has already been collected.
    void kill();

  signals:
    void output(const QString &text);
    // The terminal's other side closed: the server ended or let go of its output. The terminal is
    // closed before this is emitted.
    void ended();
    void collected(int waitStatus);

  private:
    void readAvailable();
    void finishOutput();
    void tryCollect();

    pid_t pid = -1;
    int master = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    Utf8ChunkDecoder decoder;
    std::optional<int> collectedStatus;
    QTimer collectTimer;
    int collectDelay = 1;
};
