// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

#include "core/catalogue/FileRoles.h"

// Where a map or demo opened from the desktop must lie for the game to use it: a demo anywhere
// below the game folder (or the user folder in user folder mode), a map below the "packages"
// folder of one of them. The rule compares texts, as the game's own look-up does; placedPath also
// sees through linked folders.
namespace DocumentLocation {

struct Document {
    FileRoles::Kind kind = FileRoles::Kind::None;
    // The opened file's path without its extension: what the game is asked to load.
    QString pathWithoutExtension;
};

// What the file at `path` is by its extension; kind None when the table has no role for it.
Document classify(const FileRoles::Table &fileRoles, const QString &path);

// Whether the document lies where the game can use it. The user folder is tried only in user
// folder mode, and only when there is one. Compares the texts as they are.
bool isPlaceable(const Document &document, const QString &gameFolder, bool userFolderMode,
                 const std::optional<QString> &userFolder);

// The path (without extension) to hand the game, or none when the document is misplaced. A path
// that passes isPlaceable is given unchanged. Otherwise the test is made again with the links of
// both sides resolved on the file system, so that a file is found inside a folder however either
// path reaches it; the path given then begins with the folder as passed here.
std::optional<QString> placedPath(const Document &document, const QString &gameFolder,
                                  bool userFolderMode, const std::optional<QString> &userFolder);

// What a file opened from the desktop asks the game to play: a map's placed path, a demo's
// command. None for a file that is no map or demo, for a demo whose path holds a double quote
// (it cannot go between the quotes of the command), and for a misplaced document, which
// `misplaced` tells apart.
struct Opening {
    std::optional<QString> request;
    bool misplaced = false;
};
Opening playRequest(const FileRoles::Table &fileRoles, const QString &file,
                    const QString &gameFolder, bool userFolderMode,
                    const std::optional<QString> &userFolder);

}  // namespace DocumentLocation
