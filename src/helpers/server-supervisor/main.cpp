// SPDX-License-Identifier: GPL-3.0-or-later
// The server's supervisor, started by the launcher on the server's terminal:
//
//   server-supervisor FAILURE-MESSAGE PROGRAM [ARGUMENT...]
//
// It becomes a child subreaper, so that every process the server starts stays its descendant
// whatever session or group it moves to, runs PROGRAM with the arguments (its own environment,
// working folder and terminal), and ends when the server ends, mirroring how: the server's exit
// code, or the signal that ended it. Before it ends, every descendant still left is killed.
// SIGTERM (the launcher's Stop, and the launcher's death, by the parent-death signal) and SIGHUP
// (the terminal hung up) end the server and all it started with SIGKILL at once.
// When PROGRAM cannot be run, FAILURE-MESSAGE and a newline go to standard error, and it ends
// with 127 (not found) or 126 (found, but it could not be run), as shells do.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The signals the supervisor waits for rather than takes.
sigset_t waited() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&set, s);
    return set;
}

// Every process below this one, found through each process's parent in /proc.
std::vector<pid_t> descendants() {
    struct Entry {
        pid_t pid, parent;
        bool zombie;
    };
    std::vector<Entry> all;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0')
                continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
            const int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            char stat[512];
            const ssize_t n = read(fd, stat, sizeof stat - 1);
            close(fd);
            if (n <= 0)
                continue;
            stat[n] = '\0';
            // pid (name) state ppid ...: the name may hold anything, so read from its last ')'.
            const char *close = std::strrchr(stat, ')');
            char state = 0;
            long parent = 0;
            if (!close || std::sscanf(close + 1, " %c %ld", &state, &parent) != 2)
                continue;
            all.push_back({pid_t(pid), pid_t(parent), state == 'Z'});
        }
        closedir(proc);
    }
    std::vector<pid_t> found{getpid()};
    for (bool grew = true; grew;) {
        grew = false;
        for (Entry &e : all) {
            if (e.pid <= 0)
                continue;
            bool below = false;
            for (size_t i = 0; i < found.size() && !below; ++i)
                below = e.parent == found[i];
            if (!below)
                continue;
            // A zombie is reaped, not killed; its children (if any) have moved on already.
            if (!e.zombie)
                found.push_back(e.pid);
            e.pid = 0;
            grew = true;
        }
    }
    found.erase(found.begin());
    return found;
}

void reapAll(pid_t server, int *serverStatus) {
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        if (pid == server)
            *serverStatus = status;
}

// Kills everything below this process until nothing is left; a process that forks meanwhile
// is found again on the next round.
void endEveryDescendant(pid_t server, int *serverStatus) {
    for (int round = 0; round < 10000; ++round) {
        const std::vector<pid_t> left = descendants();
        reapAll(server, serverStatus);
        if (left.empty())
            return;
        for (pid_t pid : left)
            kill(pid, SIGKILL);
        usleep(round < 10 ? 1000 : 10000);
    }
}

// Ends this process as the server ended.
[[noreturn]] void mirror(int status) {
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        // The server's core, if any, is its own; this process leaves none.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        signal(number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, number);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(number);
        _exit(128 + number);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

void writeAll(int fd, const char *text, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= size_t(n);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        static const char usage[] =
            "usage: server-supervisor FAILURE-MESSAGE PROGRAM [ARGUMENT...]\n";
        writeAll(STDERR_FILENO, usage, sizeof usage - 1);
        return 2;
    }
    const sigset_t signals = waited();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &signals, &before);
    // The launcher started this with SIGKILL as the parent-death signal, which would leave the
    // server behind; from here the launcher's death is a stop. Had the launcher died before this
    // line, its SIGKILL would have ended this process before the server was started.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Job-control stops from the terminal are the server's business, not this process's.
    for (int s : {SIGTSTP, SIGTTIN, SIGTTOU})
        signal(s, SIG_IGN);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return 126;
    const pid_t server = fork();
    if (server < 0)
        return 126;
    if (server == 0) {
        close(report[0]);
        for (int s : {SIGTSTP, SIGTTIN, SIGTTOU})
            signal(s, SIG_DFL);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        execv(argv[2], argv + 2);
        const int error = errno;
        writeAll(report[1], reinterpret_cast<const char *>(&error), sizeof error);
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    int serverStatus = -1;
    if (got == ssize_t(sizeof error)) {
        writeAll(STDERR_FILENO, argv[1], std::strlen(argv[1]));
        writeAll(STDERR_FILENO, "\n", 1);
        waitpid(server, nullptr, 0);
        return error == ENOENT || error == ENOTDIR ? 127 : 126;
    }

    for (;;) {
        siginfo_t info{};
        const int s = sigwaitinfo(&signals, &info);
        if (s == SIGCHLD) {
            reapAll(server, &serverStatus);
            if (serverStatus != -1)
                break;
        } else if (s == SIGTERM || s == SIGHUP) {
            kill(server, SIGKILL);
            break;
        }
        // SIGINT and SIGQUIT from the terminal reach the server by themselves.
    }
    // Whatever the server leaves behind ends with it.
    endEveryDescendant(server, &serverStatus);
    while (serverStatus == -1) {
        int status = 0;
        const pid_t pid = waitpid(server, &status, 0);
        if (pid == server)
            serverStatus = status;
        else if (pid < 0 && errno != EINTR)
            break;
    }
    mirror(serverStatus == -1 ? 0 : serverStatus);
}
