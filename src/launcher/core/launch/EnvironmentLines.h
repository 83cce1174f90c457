// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The player's "Environment" field: one NAME=value a line, added to the game's environment.
// Blank lines and lines starting with '#' are skipped. A line that is not a variable is refused
// with its reason, and so is one setting the game's own two (which stay as the game needs them);
// the good lines are used all the same. Of a name given twice the last line counts.
namespace EnvironmentLines {

inline constexpr int maxLines = 100;

struct Problem {
    enum class Kind {
        NoEquals,   // no '=' in the line
        EmptyName,  // nothing before the '='
        BadName,    // the name holds a blank or a character no shell takes in a name
        GameOwn,    // one of the game's own two
        TooMany,    // beyond maxLines variables: this line and every one after it
    };
    Kind kind;
    int line;  // counted from 1
    QString name;
};

struct Parsed {
    QList<QByteArray> entries;  // "NAME=value", in the order of their lines
    QList<Problem> problems;
};

Parsed parse(const QString &text);

}  // namespace EnvironmentLines
