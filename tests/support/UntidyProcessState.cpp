// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/UntidyProcessState.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// Holds a stray descriptor open, SIGPIPE ignored and SIGUSR1 blocked in the calling thread for the
// object's lifetime; the destructor restores the saved handler and mask, so it must run on the
// same thread.
UntidyProcessState::UntidyProcessState() : stray(::open("/dev/null", O_RDONLY)) {
    oldPipe = std::signal(SIGPIPE, SIG_IGN);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &savedMask);
}

UntidyProcessState::~UntidyProcessState() {
    if (stray >= 0)
        ::close(stray);
    std::signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
}
