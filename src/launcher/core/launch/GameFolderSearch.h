// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

// Where the game lies: the first of the candidate folders, tried in the order given, that holds
// the game application with an executable the user may run. The candidates come from the caller
// (the launcher's own places, or a test's temporary folders); nothing here reads the environment.
namespace GameFolderSearch {

// Where a candidate comes from, in the launcher's order of trying them.
enum class Source {
    BesideBundle,  // "vantamere" beside Launcher.app
    Option,        // --game-folder DIR
    Environment,   // VANTAMERE_GAME_DIR
    Chosen,        // the folder the player chose ("gameFolder" preference)
    UserData,      // $XDG_DATA_HOME/vantamere/game
    LocalGames,    // /usr/local/share/games/vantamere
    SystemGames,   // /usr/share/games/vantamere
};

struct Candidate {
    Source source;
    QString folder;
};

// What a folder is, for the game: one that holds it, or why it does not.
enum class Verdict {
    HoldsGame,
    Relative,       // not an absolute path
    Missing,        // nothing there
    NotAFolder,     // a file or another non-folder
    NoGame,         // no game application with an executable in it
    NotExecutable,  // the game's executable may not be run
};

Verdict check(const QString &folder);
// The game application inside a game folder: its bundle, "vantamere.app".
QString gameBundle(const QString &folder);

// The first candidate that holds the game; none when none does. Empty folders are passed over.
std::optional<Candidate> first(const QList<Candidate> &candidates);

// The places an installed game is looked for after the player's own: the game folder below the
// user folder `userFolder` (none: not tried), then the local and the distribution's games folders.
QList<Candidate> installedPlaces(const std::optional<QString> &userFolder);

}  // namespace GameFolderSearch
