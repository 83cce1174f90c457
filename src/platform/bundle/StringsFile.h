// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Reads the old-style strings-table format:  "key" = "value";  with /* */ and // comments and
// backslash escapes (\" \\ \n \t \r \Uxxxx). UTF-8, or UTF-16 with a byte-order mark. Whatever can
// be read before a syntax error is kept; the rest of the file is ignored.
namespace StringsFile {
QHash<QString, QString> parse(const QByteArray &bytes);
QHash<QString, QString> readFile(const QString &path);
}  // namespace StringsFile
