// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

// Brackets a fork in a threaded process. Constructed in the parent right before the fork, it
// blocks every signal, so that no handler of the launcher's can run in the child, and works out
// in advance what the child will need. The child calls enterChild() and then only exec, write and
// _exit; the parent restores its own signal mask when this object is destroyed.
class ForkPreparation {
  public:
    ForkPreparation();
    ~ForkPreparation();
    ForkPreparation(const ForkPreparation &) = delete;
    ForkPreparation &operator=(const ForkPreparation &) = delete;

    // In the child only: every descriptor above standard error is made close-on-exec, every
    // signal takes its default disposition and the signal mask is emptied. Async-signal-safe.
    void enterChild() const;

  private:
    sigset_t parentMask;
    long openMax = 0;
};
