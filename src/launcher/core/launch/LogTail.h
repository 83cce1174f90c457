// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The last lines of a log file, read from its end: only the last `budgetBytes` bytes are read,
// however large the file has grown.
namespace LogTail {

inline constexpr qint64 budgetBytes = 64 * 1024;

// At most `count` lines, oldest first, each without its line end; bytes that are not UTF-8 show
// as replacement characters. When the file cannot be read: nothing, and the reason in `error`.
QStringList lastLines(const QString &path, int count, QString *error = nullptr);

}  // namespace LogTail
