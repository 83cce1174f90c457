// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/EnvironmentLines.h"

#include <QStringList>

#include "core/launch/ClientEnvironment.h"

namespace EnvironmentLines {

namespace {

// The portable form, which every shell and env take: the command shown must run as written.
bool isName(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return !name.isEmpty();
}

}  // namespace

// `names` holds the name of each entry in `out.entries` at the same index, so every append or
// removal must be made to both lists. A refused line leaves both untouched and only adds a
// problem.
Parsed parse(const QString &text) {
    Parsed out;
    QList<QByteArray> names;
    const QStringList lines = text.split(u'\n');
    int variables = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank and '#' lines are numbered as well, so the number matches the line's place in the
        // typed text.
        const int number = int(i) + 1;
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        // Tested before counting: with a limit of 100, the 100th variable line is still handled
        // and the 101st reports once and ends the loop.
        if (variables == maxLines) {
            out.problems.append({Problem::Kind::TooMany, number, {}});
            break;
        }
        // Counted before the line is judged, so refused lines and repeated names use up the limit
        // too.
        ++variables;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            out.problems.append({Problem::Kind::NoEquals, number, {}});
            continue;
        }
        // Not trimmed: "A =1" is refused as a bad name, blank included, while " =1" has an empty
        // name.
        const QString name = line.left(eq);
        if (name.trimmed().isEmpty()) {
            out.problems.append({Problem::Kind::EmptyName, number, {}});
            continue;
        }
        if (!isName(name)) {
            out.problems.append({Problem::Kind::BadName, number, name});
            continue;
        }
        // isName() has let only ASCII through, so no character is lost here.
        const QByteArray key = name.toLatin1();
        if (ClientEnvironment::gameOwn().contains(key)) {
            out.problems.append({Problem::Kind::GameOwn, number, name});
            continue;
        }
        // A repeated name gives up its old place: A=1, B=2, A=3 leaves B=2, A=3.
        if (const qsizetype earlier = names.indexOf(key); earlier >= 0) {
            names.removeAt(earlier);
            out.entries.removeAt(earlier);
        }
        names.append(key);
        out.entries.append(line.toUtf8());
    }
    return out;
}

}  // namespace EnvironmentLines
