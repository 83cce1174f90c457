// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ExecArguments.h"

#include <QFile>

// Encodes the path and arguments into byte arrays the object owns, then lists pointers into them,
// so argv is valid only while the object lives.
ExecArguments::ExecArguments(const QString &program, const QStringList &arguments)
    : programPath(QFile::encodeName(program)) {
    bytes.reserve(arguments.size());
    for (const QString &argument : arguments)
        bytes.append(argument.toUtf8());
    // Two entries more than the arguments, for the path and the closing null: 3 arguments make 5.
    pointers.reserve(size_t(bytes.size()) + 2);
    pointers.push_back(const_cast<char *>(programPath.constData()));
    for (const QByteArray &argument : bytes)
        pointers.push_back(const_cast<char *>(argument.constData()));
    pointers.push_back(nullptr);
}
