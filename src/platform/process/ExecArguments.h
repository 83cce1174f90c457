// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The argument block an exec call takes: the program's path, each argument in UTF-8, then a null
// entry. Made in full before a fork or spawn, so that the child only reads it.
class ExecArguments {
  public:
    ExecArguments(const QString &program, const QStringList &arguments);
    ExecArguments(const ExecArguments &) = delete;
    ExecArguments &operator=(const ExecArguments &) = delete;

    // The program's path in the file system's encoding.
    const QByteArray &path() const { return programPath; }
    char *const *argv() const { return pointers.data(); }

  private:
    QByteArray programPath;
    QList<QByteArray> bytes;
    std::vector<char *> pointers;
};
