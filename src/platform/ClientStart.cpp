#include "platform/ClientStart.h"

#include <QFile>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ForkPreparation.h"

namespace {

void reportAndExit(int pipeFd, int error) {
    [[maybe_unused]] const ssize_t n = write(pipeFd, &error, sizeof error);
    _exit(127);
}

}  // namespace

int ClientStart::start(const QString &program, const QStringList &arguments,
                       const QList<QByteArray> &environment, const QString &workingDirectory) {
    // Everything the child touches is made here: after a fork in a threaded process only
    // async-signal-safe calls are allowed, so no allocation and no Qt in the child.
    const QByteArray path = QFile::encodeName(program);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    QList<QByteArray> argumentBytes;
    argumentBytes.reserve(arguments.size());
    for (const QString &argument : arguments)
        argumentBytes.append(argument.toUtf8());
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.constData()));
    for (const QByteArray &argument : argumentBytes)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &entry : environment)
        envp.push_back(const_cast<char *>(entry.constData()));
    envp.push_back(nullptr);

    // Closed on exec: the parent reads end of file when the program is running, or an errno value.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;

    pid_t middle;
    int forkError = 0;
    {
        const ForkPreparation preparation;
        middle = fork();
        if (middle == 0) {
            const pid_t client = fork();
            if (client < 0)
                reportAndExit(report[1], errno);
            if (client > 0)
                _exit(0);
            preparation.enterChild();
            if (chdir(directory.constData()) != 0)
                reportAndExit(report[1], errno);
            execve(path.constData(), argv.data(), envp.data());
            reportAndExit(report[1], errno);
        }
        forkError = errno;
    }
    close(report[1]);
    if (middle < 0) {
        close(report[0]);
        return forkError;
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == ssize_t(sizeof error))
        return error ? error : EIO;
    if (n != 0)
        return EIO;
    return 0;
}
