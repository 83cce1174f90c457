// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LaunchRecord.h"

#include <QFile>
#include <QTest>

// Rebuilds a record from a text file with one "tag value" line per entry, decoding each value
// after the file is split, so an encoded newline can't break a line. `read` gives none for a
// missing file, a line without a space or an unknown tag; `waitFor` polls for the file, then calls
// `read` once.
std::optional<LaunchRecord> LaunchRecord::read(const QString &folder) {
    QFile file(fileIn(folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    LaunchRecord record;
    bool sawCwd = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // Only the first space separates: "env A=x%20y" gives the tag "env" and the value "A=x y".
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return std::nullopt;
        const QByteArray tag = line.left(space);
        const QByteArray value = QByteArray::fromPercentEncoding(line.mid(space + 1));
        if (tag == "argv0")
            record.argv0 = QString::fromUtf8(value);
        else if (tag == "arg")
            record.arguments.append(QString::fromUtf8(value));
        else if (tag == "env")
            record.environment.append(value);
        else if (tag == "fd")
            record.descriptors.append(value.toInt());
        else if (tag == "blocked")
            record.blockedSignals.append(value.toInt());
        else if (tag == "ignored")
            record.ignoredSignals.append(value.toInt());
        else if (tag == "main")
            record.mainEntered = value.toLongLong();
        else if (tag == "cwd")
            record.workingDirectory = QString::fromUtf8(value), sawCwd = true;
        else
            return std::nullopt;
    }
    // A record without a "cwd" line is refused; the flag lets an empty value still count as
    // present.
    if (!sawCwd)
        return std::nullopt;
    return record;
}

std::optional<LaunchRecord> LaunchRecord::waitFor(const QString &folder, int timeoutMilliseconds) {
    if (!QTest::qWaitFor([&] { return QFile::exists(fileIn(folder)); }, timeoutMilliseconds))
        return std::nullopt;
    return read(folder);
}
