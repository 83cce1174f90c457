// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/ServerTerminal.h"

#include <QByteArray>
#include <QFile>
#include <QMetaMethod>
#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// This C library's header lacks the C++ linkage brackets.
extern "C" {
#include <sys/pidfd.h>
}

#include "platform/diagnostics/LauncherLog.h"
#include "platform/process/ExecArguments.h"
#include "platform/process/ForkPreparation.h"

ServerTerminal::ServerTerminal(QObject *parent) : QObject(parent) {
    collectTimer.setSingleShot(true);
    connect(&collectTimer, &QTimer::timeout, this, &ServerTerminal::tryCollect);
    lingerTimer.setSingleShot(true);
    lingerTimer.setInterval(lingerMilliseconds);
    connect(&lingerTimer, &QTimer::timeout, this, [this] {
        if (master >= 0)
            finishOutput();
    });
}

ServerTerminal::~ServerTerminal() {
    notifier.reset();
    writeNotifier.reset();
    exitNotifier.reset();
    if (master >= 0)
        close(master);
    if (exitDescriptor >= 0)
        close(exitDescriptor);
    if (pid > 0 && !reapedStatus) {
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
}

pid_t ServerTerminal::start(const QString &program, const QStringList &arguments,
                            const QString &workingDirectory, const QString &failureMessage) {
    if (pid != -1)
        return -1;
    // The child may run only async-signal-safe calls (a scan thread can hold the allocator's lock
    // at the moment of the fork), so every byte it needs is made here.
    const ExecArguments exec(program, arguments);
    const QByteArray &path = exec.path();
    const QByteArray directory = QFile::encodeName(workingDirectory);
    const QByteArray message = failureMessage.toUtf8() + '\n';
    const pid_t parent = getpid();

    int terminal = -1;
    pid_t child;
    int forkError = 0;
    {
        const ForkPreparation preparation;
        child = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) {
            preparation.enterChild();
            // A launcher that crashes or is killed must not leave its server holding the game's
            // port. The check catches a parent that died before the request was made.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            [[maybe_unused]] const int ignored = chdir(directory.constData());
            execv(path.constData(), exec.argv());
            const int execError = errno;
            [[maybe_unused]] const ssize_t n =
                ::write(STDERR_FILENO, message.constData(), size_t(message.size()));
            // As shells report a command that could not be run, so that no one takes the end
            // for a server that ran and exited.
            _exit(execError == ENOENT || execError == ENOTDIR ? 127 : 126);
        }
        forkError = errno;
    }
    if (child < 0) {
        qCWarning(launcherLog).noquote()
            << "No terminal for the server could be made:" << qt_error_string(forkError);
        errno = forkError;
        return -1;
    }
    pid = child;
    master = terminal;
    fcntl(master, F_SETFD, fcntl(master, F_GETFD) | FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    buffer.resize(readBudgetBytes);
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &ServerTerminal::readAvailable);
    watchExit();
    return pid;
}

void ServerTerminal::watchExit() {
    // The server's end must be seen even while a process it started keeps the terminal open.
    exitDescriptor = pidfd_open(pid, 0);
    if (exitDescriptor >= 0) {
        fcntl(exitDescriptor, F_SETFD, fcntl(exitDescriptor, F_GETFD) | FD_CLOEXEC);
        exitNotifier = std::make_unique<QSocketNotifier>(exitDescriptor, QSocketNotifier::Read);
        connect(exitNotifier.get(), &QSocketNotifier::activated, this, &ServerTerminal::tryCollect);
        return;
    }
    // No process descriptors on this kernel: look now and then.
    collectDelay = 50;
    collectTimer.start(collectDelay);
}

void ServerTerminal::kill() {
    if (pid <= 0 || reapedStatus)
        return;
    // Until it is collected the server's id names it and its group, so neither can be another's.
    // The group may not exist yet when the child has not reached its setsid; the server itself
    // is signalled in any case.
    ::kill(pid, SIGKILL);
    ::kill(-pid, SIGKILL);
}

void ServerTerminal::terminate() {
    if (pid > 0 && !reapedStatus)
        ::kill(pid, SIGTERM);
}

void ServerTerminal::watchWritable(bool on) {
    if (!on || master < 0) {
        writeNotifier.reset();
        return;
    }
    if (writeNotifier)
        return;
    writeNotifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Write);
    connect(writeNotifier.get(), &QSocketNotifier::activated, this, &ServerTerminal::writable);
}

qsizetype ServerTerminal::write(QByteArrayView bytes) {
    if (master < 0) {
        errno = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::write(master, bytes.data(), size_t(bytes.size()));
        if (n >= 0 || errno != EINTR)
            return qsizetype(n);
    }
}

void ServerTerminal::readAvailable() {
    // Until the terminal is empty, within the budget: a flooding server refills it while it is
    // read, and each wake-up of the event loop costs more than a read.
    qsizetype taken = 0;
    bool end = false;
    while (taken < readBudgetBytes) {
        const ssize_t n = read(master, buffer.data() + taken, size_t(readBudgetBytes - taken));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Linux gives EIO once the terminal's other side has closed; other systems give 0.
            end = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        taken += n;
    }
    if (taken > 0) {
        const QByteArrayView bytes(buffer.constData(), taken);
        emit received(bytes);
        emitOutput(decoder.take(bytes));
    }
    if (end)
        finishOutput();
}

void ServerTerminal::emitOutput(QByteArrayView text) {
    if (text.isEmpty())
        return;
    emit outputUtf8(text);
    // A console keeps only the last lines of a flood: the whole text is made only for whoever
    // asks for it.
    if (isSignalConnected(QMetaMethod::fromSignal(&ServerTerminal::output)))
        emit output(Utf8ChunkDecoder::text(text));
}

void ServerTerminal::finishOutput() {
    lingerTimer.stop();
    notifier.reset();
    writeNotifier.reset();
    close(master);
    master = -1;
    emitOutput(decoder.rest());
    emit ended();
    if (reapedStatus) {
        collectedStatus = reapedStatus;
        emit collected(*collectedStatus);
    } else if (!exitNotifier) {
        tryCollect();
    }
}

void ServerTerminal::tryCollect() {
    if (reapedStatus || pid <= 0)
        return;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
        reapedStatus = r == pid ? status : -1;
        exitNotifier.reset();
        if (exitDescriptor >= 0)
            close(exitDescriptor);
        exitDescriptor = -1;
        collectTimer.stop();
        // The run ends with its output: at once when the terminal is closed already, after what
        // is still on its way otherwise.
        if (master < 0) {
            collectedStatus = reapedStatus;
            emit collected(*collectedStatus);
        } else {
            lingerTimer.start();
        }
        return;
    }
    if (exitNotifier)
        return;  // woken early; the descriptor says when
    collectTimer.start(collectDelay);
    collectDelay = std::min(collectDelay * 2, 500);
}
