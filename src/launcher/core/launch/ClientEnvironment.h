// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// The game client's environment: a clean one, not the launcher's. It holds the two SDL settings
// the game needs and, of the variables without which it cannot reach the user's display, sound,
// session bus, home and language, those the launcher itself has. Nothing else (no PATH, no LD_*).
namespace ClientEnvironment {

// The variables passed on when the launcher has them, in the order they are added.
QList<QByteArray> passedOn();

// "NAME=value" entries built from `environment` (an environ-style array ending with null).
QList<QByteArray> entries(const char *const *environment);

}  // namespace ClientEnvironment
