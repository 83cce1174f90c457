// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/LogTail.h"

#include <QFile>

QStringList LogTail::lastLines(const QString &path, int count, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    const qint64 size = file.size();
    // A file of 100000 bytes is read from offset 34464; one within the budget is read from 0 and
    // keeps its first line.
    const qint64 start = qMax<qint64>(0, size - budgetBytes);
    if (start > 0 && !file.seek(start)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    QByteArray bytes = file.read(budgetBytes);
    // A line cut by the budget is no whole line.
    if (start > 0) {
        const qsizetype firstEnd = bytes.indexOf('\n');
        // Without a line feed in the bytes read, there is no whole line to show.
        bytes = firstEnd < 0 ? QByteArray() : bytes.mid(firstEnd + 1);
    }
    // Only the last line's own end is removed, or split() would add an empty line; blank lines
    // before it are kept.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    // Splitting empty bytes would still give one empty line.
    if (bytes.isEmpty())
        return {};
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    // Of 10 lines a count of 3 keeps those from index 7. A zero or negative count gives none.
    return count >= lines.size() ? lines : lines.mid(lines.size() - qMax(count, 0));
}
