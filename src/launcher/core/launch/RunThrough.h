// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "core/launch/ShellQuote.h"

// The player's "Run through" command (gamemoderun, mangohud, env A=1 …): split into words by
// the shell's quoting rules and never handed to a shell. Its first word is the program the game
// is started through, found as a shell would find it: a word holding '/' is a path (relative
// to `workingDirectory`), any other is looked up on `path` (the launcher's PATH).
namespace RunThrough {

struct Wrapper {
    enum class Problem {
        None,
        Syntax,  // the text does not split: see `split`
        NoPath,  // PATH is not set, and the word holds no '/'
        NotFound,
        Folder,
        NotExecutable,
    };
    QStringList words;  // as split; empty when the field is empty or does not split
    QString program;    // the file to execute, with None
    Problem problem = Problem::None;
    ShellQuote::Split split;

    bool isEmpty() const { return words.isEmpty() && problem == Problem::None; }
    bool operator==(const Wrapper &) const = default;
};

// `path` is null when PATH is not set.
Wrapper resolve(const QString &text, const QString &path, const QString &workingDirectory);

}  // namespace RunThrough
