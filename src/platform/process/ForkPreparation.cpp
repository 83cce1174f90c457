// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ForkPreparation.h"

#include <fcntl.h>
#include <unistd.h>

ForkPreparation::ForkPreparation() {
    openMax = sysconf(_SC_OPEN_MAX);
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &parentMask);
}

ForkPreparation::~ForkPreparation() {
    pthread_sigmask(SIG_SETMASK, &parentMask, nullptr);
}

void ForkPreparation::enterChild() const {
    // Descriptors other threads opened without O_CLOEXEC must not reach the game; the exec closes
    // what is marked, and a failed exec ends the child anyway.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (long fd = 3; fd < openMax; ++fd) {
            const int flags = fcntl(int(fd), F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
        }
    }
    // Handlers are reset by exec anyway, but ignored signals would stay ignored. Signals are still
    // blocked here, so nothing can arrive between the reset and the unmasking.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            sigaction(s, &defaults, nullptr);  // the C library's own signals refuse; that is fine
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
