#include "platform/terminal/ServerTerminal.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ExecArguments.h"
#include "platform/process/ForkPreparation.h"

ServerTerminal::ServerTerminal(QObject *parent) : QObject(parent) {
    collectTimer.setSingleShot(true);
    connect(&collectTimer, &QTimer::timeout, this, &ServerTerminal::tryCollect);
}

ServerTerminal::~ServerTerminal() {
    notifier.reset();
    if (master >= 0)
        close(master);
    if (pid > 0 && !collectedStatus) {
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
            [[maybe_unused]] const ssize_t n =
                write(STDERR_FILENO, message.constData(), size_t(message.size()));
            _exit(0);
        }
        forkError = errno;
    }
    if (child < 0) {
        errno = forkError;
        return -1;
    }
    pid = child;
    master = terminal;
    fcntl(master, F_SETFD, fcntl(master, F_GETFD) | FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &ServerTerminal::readAvailable);
    return pid;
}

void ServerTerminal::kill() {
    if (pid > 0 && !collectedStatus)
        ::kill(pid, SIGKILL);
}

void ServerTerminal::readAvailable() {
    QByteArray chunk;
    char buffer[16 * 1024];
    bool end = false;
    while (chunk.size() < readBudgetBytes) {
        const size_t want = std::min(sizeof buffer, size_t(readBudgetBytes - chunk.size()));
        const ssize_t n = read(master, buffer, want);
        if (n > 0) {
            chunk.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Linux gives EIO once the terminal's other side has closed; other systems give 0.
        end = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (!chunk.isEmpty()) {
        const QString text = decoder.decode(chunk);
        if (!text.isEmpty())
            emit output(text);
    }
    if (end)
        finishOutput();
}

void ServerTerminal::finishOutput() {
    notifier.reset();
    close(master);
    master = -1;
    const QString tail = decoder.finish();
    if (!tail.isEmpty())
        emit output(tail);
    emit ended();
    tryCollect();
}

void ServerTerminal::tryCollect() {
    if (collectedStatus || pid <= 0)
        return;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
        collectedStatus = r == pid ? status : -1;
        emit collected(*collectedStatus);
        return;
    }
    // Still running (a server that let go of its terminal, or one that is being killed): look
    // again, less and less often.
    collectTimer.start(collectDelay);
    collectDelay = std::min(collectDelay * 2, 500);
}
