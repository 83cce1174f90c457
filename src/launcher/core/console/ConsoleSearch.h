// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finding a text in the console's lines, ignoring case. A match lies within one line; matches do
// not overlap and come in reading order.
namespace ConsoleSearch {

struct Match {
    qsizetype line = 0;
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Match &, const Match &) = default;
};

QList<Match> find(const QStringList &lines, const QString &query);

// The index in `matches` of the first match at or after `from` (line, then column) or, when
// there is none after it, the first of all; -1 when there are none.
qsizetype firstFrom(const QList<Match> &matches, qsizetype line, qsizetype start);

}  // namespace ConsoleSearch
