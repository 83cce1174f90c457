// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ProcessGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// State and group from /proc/<pid>/stat: "pid (name) S ppid pgrp ...", the name may hold
// anything, spaces and parentheses too, so the fields are read after its last ')'.
bool liveInGroup(int procFolder, const char *pid, pid_t group) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/stat", pid);
    const int fd = ::openat(procFolder, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
    const char *end = std::strrchr(buffer, ')');
    if (!end)
        return false;
    char state = 0;
    long parent = 0, processGroup = 0;
    if (std::sscanf(end + 1, " %c %ld %ld", &state, &parent, &processGroup) != 3)
        return false;
    return processGroup == group && state != 'Z' && state != 'X';
}

}  // namespace

bool ProcessGroup::hasLiveMembers(pid_t group) {
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    const int folder = ::dirfd(proc);
    bool live = false;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (liveInGroup(folder, entry->d_name, group)) {
            live = true;
            break;
        }
    }
    ::closedir(proc);
    return live;
}
