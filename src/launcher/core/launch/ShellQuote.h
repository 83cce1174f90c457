// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Texts written as words of a POSIX shell command line, so that the shell hands each one back
// unchanged. A word is left bare when it holds only characters no shell treats specially;
// otherwise it goes between single quotes, a single quote in it written as '\''.
namespace ShellQuote {

QString quote(const QString &word);

// The words quoted and joined with single spaces.
QString join(const QStringList &words);

}  // namespace ShellQuote
