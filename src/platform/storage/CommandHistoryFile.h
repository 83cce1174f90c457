// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The console's command history on disk: one command a line, UTF-8, oldest first, in a file
// private to the user (0600). Written whole under a temporary name and renamed into place; a file
// too large to be ours is kept beside it rather than overwritten. Not read from, nor written to, a
// state folder others could write.
namespace CommandHistoryFile {

// The file in the state folder, or empty when there is no state folder.
QString path();

// The commands stored, none when the file is missing or unreadable (anything that is not a
// regular file counts as missing).
QStringList load(const QString &file);

// Stores `commands` (line breaks inside one become spaces), making the folder if needed. False,
// with a warning naming the cause, when it could not be written.
bool save(const QString &file, const QStringList &commands);

}  // namespace CommandHistoryFile
