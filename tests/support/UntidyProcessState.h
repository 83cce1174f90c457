// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

// What a launcher may have lying around when it starts a game, which must not reach the game:
// a descriptor opened without close-on-exec, an ignored SIGPIPE and a blocked SIGUSR1. Set up
// for as long as the object lives; tidied away when it is destroyed.
class UntidyProcessState {
  public:
    UntidyProcessState();
    ~UntidyProcessState();
    UntidyProcessState(const UntidyProcessState &) = delete;
    UntidyProcessState &operator=(const UntidyProcessState &) = delete;

    // The stray descriptor, above the standard three when it could be opened.
    int strayDescriptor() const { return stray; }

  private:
    int stray = -1;
    void (*oldPipe)(int) = SIG_DFL;
    sigset_t savedMask{};
};
