// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The game client's environment: a clean one, not the launcher's. It holds the two SDL settings
// the game needs and, of the launcher's own variables, those a desktop sets for the programs it
// starts and a game relies on: the display, sound and session bus, home, the language, PATH, and
// the settings that choose the graphics card, the audio server and overlays. Nothing else (no
// LD_*, no secrets of the launcher's caller). The player's own lines come last.
namespace ClientEnvironment {

// The names passed on, in the order they are added. A name ending in '*' stands for every
// variable beginning with what comes before it, in the launcher's order.
QList<QByteArray> passedOn();
bool isPassedOn(QByteArrayView name);

// The game's own two, set to 1 whatever the launcher or the player says.
QList<QByteArray> gameOwn();

// "NAME=value" entries built from `environment` (an environ-style array ending with null), then
// `extra` ("NAME=value" each): an extra variable the launcher's would have given replaces it,
// one of the game's own two is left out.
QList<QByteArray> entries(const char *const *environment, const QList<QByteArray> &extra = {});

}  // namespace ClientEnvironment
