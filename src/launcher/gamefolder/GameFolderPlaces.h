// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/launch/GameFolderSearch.h"

// The launcher's own places for the game, tried in this order: "vantamere" beside its bundle, the
// --game-folder option, VANTAMERE_GAME_DIR, the folder the player chose, then the installed
// places. Safe from any thread.
namespace GameFolderPlaces {

// Where the missing-game alert tells the player to put the game.
QString besideBundle();
// The folder given with --game-folder, an absolute path; set before the window is built.
void setOption(const QString &folder);
QList<GameFolderSearch::Candidate> candidates();
// The first place that holds the game; none when none does.
std::optional<GameFolderSearch::Candidate> found();
// The game folder in use: the first place that holds the game, else the folder beside the
// bundle, where the missing-game alert tells the player to put it.
QString inUse();
// Why a folder is no game folder, in the player's language.
QString reason(GameFolderSearch::Verdict verdict);

}  // namespace GameFolderPlaces
