// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/XServer.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs Xvfb as a child process and learns its display number through a pipe. The child inherits
// the write end and is told its number by -displayfd; `start` reads the other end until a whole
// line has come. `pid` is positive while a child is held, and `stop` ends and reaps it and sets
// -1, so a repeated stop does nothing.
extern char **environ;

bool XServer::start() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        return false;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                  "1920x1080x24", "-nolisten",  "tcp", "-noreset"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned =
        ::posix_spawn(&pid, "/usr/bin/Xvfb", nullptr, nullptr, argv.data(), environ);
    ::close(fds[1]);
    // Xvfb writes its display number and a line feed once it takes connections.
    std::string number;
    // The number may come in pieces, such as "1" and then "2\n". Ten seconds of silence end the
    // wait, as does end of file if Xvfb exits, which can be seen only because the parent closed
    // its own write end.
    while (spawned == 0 && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            break;
        char buffer[64];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    // A failed spawn leaves `pid` unspecified, and `stop` must not signal some other process.
    if (spawned != 0)
        pid = -1;
    if (spawned != 0 || number.find('\n') == std::string::npos) {
        stop();
        return false;
    }
    name = ":" + number.substr(0, number.find('\n'));
    return true;
}

void XServer::stop() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}
