// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

// The processes of a process group, as /proc shows them.
namespace ProcessGroup {

// Whether a process of `group` is still alive: one that has ended and waits to be collected
// (a zombie) does not count, though it still answers a signal.
bool hasLiveMembers(pid_t group);

}  // namespace ProcessGroup
