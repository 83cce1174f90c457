// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/types.h>

// An X server of the benchmark's own (Xvfb, 1920 x 1080), so that windows paint and flush as
// on a desktop whatever the environment offers. Stopped when destroyed.
class XServer {
  public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer() { stop(); }

    // False when there is no Xvfb or it does not come up.
    bool start();
    void stop();
    bool running() const { return pid > 0; }
    // ":<number>", once started.
    const std::string &display() const { return name; }

  private:
    pid_t pid = -1;
    std::string name;
};
