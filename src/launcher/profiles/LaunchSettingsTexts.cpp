// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/LaunchSettingsTexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace LaunchSettingsTexts {

namespace {

// The problems found by the parsers of the two fields are turned into translated sentences for the
// player; nothing is checked here. An empty result means there is nothing to tell. The struct only
// lends the free functions a tr() with a translation context of their own, so changing the name in
// its macro would detach the existing translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(LaunchSettingsTexts)
};

// Keeps the message short when many lines are wrong; the rest are only counted.
constexpr int problemsShown = 3;

}  // namespace

QString wrapperProblem(const RunThrough::Wrapper &w) {
    using Problem = RunThrough::Wrapper::Problem;
    // value() gives an empty string when there are no words, as can be the case after a syntax
    // problem, where indexing would be out of range.
    const QString first = w.words.value(0);
    // There is no default case, so the compiler can warn when a new kind of problem has no text
    // here.
    switch (w.problem) {
        case Problem::None:
            return QString();
        // The wrapper only says that the line could not be split into words; the splitter's own
        // result tells why.
        case Problem::Syntax:
            switch (w.split.problem) {
                case ShellQuote::Split::Problem::UnclosedSingleQuote:
                    return Texts::tr("A single quote (') is not closed.");
                case ShellQuote::Split::Problem::UnclosedDoubleQuote:
                    return Texts::tr("A double quote (\") is not closed.");
                case ShellQuote::Split::Problem::TrailingBackslash:
                    return Texts::tr("The command ends in a backslash.");
                case ShellQuote::Split::Problem::ShellSyntax:
                    // Quotes the piece of syntax the splitter stopped at, so the player can see
                    // what to put in quotes.
                    return Texts::tr(
                               "“%1” needs a shell, and no shell runs this command; put it in "
                               "quotes to pass it on as it is.")
                        .arg(w.split.syntax);
                case ShellQuote::Split::Problem::None:
                    break;
            }
            return QString();
        case Problem::NoPath:
            return Texts::tr("PATH is not set, so “%1” cannot be found: give its full path.")
                .arg(first);
        case Problem::NotFound:
            return Texts::tr("“%1” is not found.").arg(first);
        case Problem::Folder:
            return Texts::tr("“%1” is a folder, not a program.").arg(first);
        case Problem::NotExecutable:
            return Texts::tr("“%1” cannot be run: it is not executable.").arg(first);
    }
    return QString();
}

QString environmentProblems(const QList<EnvironmentLines::Problem> &problems) {
    using Kind = EnvironmentLines::Problem::Kind;
    QStringList lines;
    for (const EnvironmentLines::Problem &p : problems) {
        // Tested before a line is added, so exactly three problems give three lines and no
        // summary. Five problems give three lines and then "Other lines not used: 2.", from 5 - 3.
        if (lines.size() == problemsShown) {
            lines.append(
                Texts::tr("Other lines not used: %1.").arg(problems.size() - problemsShown));
            break;
        }
        switch (p.kind) {
            case Kind::NoEquals:
                lines.append(
                    Texts::tr("Line %1 is not used: it has no “=” (NAME=value).").arg(p.line));
                break;
            case Kind::EmptyName:
                lines.append(
                    Texts::tr("Line %1 is not used: it has no name before “=”.").arg(p.line));
                break;
            case Kind::BadName:
                // The name is filled in last, so a "%1" or "%2" typed as part of it is shown as it
                // is and not replaced.
                lines.append(
                    Texts::tr("Line %1 is not used: “%2” is no variable name (letters, digits "
                              "and _, not starting with a digit).")
                        .arg(p.line)
                        .arg(p.name));
                break;
            case Kind::GameOwn:
                lines.append(Texts::tr("Line %1 is not used: the game sets %2 to 1 itself.")
                                 .arg(p.line)
                                 .arg(p.name));
                break;
            // One message speaks for this line and all those after it, and names the limit.
            case Kind::TooMany:
                lines.append(
                    Texts::tr("Line %1 and those after it are not used: at most %2 variables.")
                        .arg(p.line)
                        .arg(EnvironmentLines::maxLines));
                break;
        }
    }
    // Without problems the list is empty and the result is "", which callers can take as nothing
    // to show.
    return lines.join(u'\n');
}

}  // namespace LaunchSettingsTexts
