// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Texts written as words of a POSIX shell command, so that the shell hands each one back
// unchanged. A word is left bare when it holds only characters no shell treats specially;
// otherwise it goes between single quotes, a single quote in it written as '\''.
namespace ShellQuote {

QString quote(const QString &word);

// The words quoted and joined with single spaces.
QString join(const QStringList &words);

// A shell command split into words by the shell's quoting rules, with nothing expanded: blanks
// separate words, single quotes keep everything, double quotes keep all but \" \\ \$ \` and
// a backslash keeps the next character. What a shell would do more (pipes, lists,
// redirections, substitutions) is refused instead, since no shell runs the words. For every
// list of words, split(join(words)) gives them back.
struct Split {
    enum class Problem {
        None,
        UnclosedSingleQuote,
        UnclosedDoubleQuote,
        TrailingBackslash,
        ShellSyntax,  // an unquoted | & ; < > ( ) $ or `, or # opening a word
    };
    QStringList words;
    Problem problem = Problem::None;
    QChar syntax;  // with ShellSyntax: the character

    bool ok() const { return problem == Problem::None; }
    bool operator==(const Split &) const = default;
};
Split split(const QString &text);

}  // namespace ShellQuote
