// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ClientStart.h"

#include <QFile>
#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/ExecArguments.h"

namespace {

ClientStart::Started spawn(const QString &program, const QStringList &arguments,
                           const QList<QByteArray> &environment, const QString &workingDirectory,
                           int output, bool watched) {
    const ExecArguments exec(program, arguments);
    const QByteArray &path = exec.path();
    const QByteArray directory = QFile::encodeName(workingDirectory);
    std::vector<char *> envp;
    for (const QByteArray &entry : environment)
        envp.push_back(const_cast<char *>(entry.constData()));
    envp.push_back(nullptr);

    // posix_spawn rather than fork: it is made for threaded processes (a map scan may be running),
    // shares the address space until the exec instead of copying it, and reports a failed exec or
    // working directory as its result.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    if (watched)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (watched) {
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    const int error = path.isEmpty() ? ENOENT
                                     : posix_spawn(&pid, path.constData(), &actions, &attributes,
                                                   exec.argv(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {error, -1};
    // The program begins on this thread's processor, behind this thread: let it go first, rather
    // than keep it waiting for what the launcher does next until the scheduler moves one of them.
    sched_yield();
    return {0, pid};
}

}  // namespace

int ClientStart::start(const QString &program, const QStringList &arguments,
                       const QList<QByteArray> &environment, const QString &workingDirectory,
                       int output, pid_t *startedPid) {
    const Started started = spawn(program, arguments, environment, workingDirectory, output, false);
    if (started.error != 0)
        return started.error;
    if (startedPid)
        *startedPid = started.pid;
    // The pid is captured by value because the thread outlasts this call; a wait interrupted by a
    // signal is repeated.
    std::thread([pid = started.pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

ClientStart::Started ClientStart::startWatched(const QString &program, const QStringList &arguments,
                                               const QList<QByteArray> &environment,
                                               const QString &workingDirectory, int output) {
    return spawn(program, arguments, environment, workingDirectory, output, true);
}
