// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// Where the game keeps a user's own files: the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share) joined with "vantamere". The look-up never creates anything; it gives none when
// the data folder itself does not exist.
namespace UserFolder {
std::optional<QString> path();

// Makes the folder at `folder` when nothing stands there (a dangling link counts as something),
// the user's alone whatever the umask. False, with the reason in `error`, when it could not.
bool make(const QString &folder, QString *error);
}  // namespace UserFolder
