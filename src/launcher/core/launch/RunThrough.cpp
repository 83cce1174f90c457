// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/RunThrough.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace RunThrough {

namespace {

using Problem = Wrapper::Problem;

Problem check(const QString &file) {
    const QFileInfo info(file);
    if (!info.exists())
        return Problem::NotFound;
    if (info.isDir())
        return Problem::Folder;
    if (::access(QFile::encodeName(file).constData(), X_OK) != 0)
        return Problem::NotExecutable;
    return Problem::None;
}

}  // namespace

Wrapper resolve(const QString &text, const QString &path, const QString &workingDirectory) {
    Wrapper out;
    out.split = ShellQuote::split(text);
    if (!out.split.ok()) {
        out.problem = Problem::Syntax;
        return out;
    }
    out.words = out.split.words;
    if (out.words.isEmpty())
        return out;
    const QString &first = out.words.first();
    if (first.contains(u'/')) {
        out.program = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(first));
        out.problem = check(out.program);
        return out;
    }
    if (path.isNull()) {
        out.problem = Problem::NoPath;
        return out;
    }
    // As execvp: the first executable file on PATH; a folder or a file that cannot be run there
    // is what is reported when no later entry has a program.
    Problem found = Problem::NotFound;
    for (const QString &folder : path.split(u':')) {
        // An empty entry would mean the working folder, which is the game's: not looked in.
        if (folder.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(first);
        const Problem problem = check(candidate);
        if (problem == Problem::None) {
            out.program = candidate;
            return out;
        }
        if (found == Problem::NotFound)
            found = problem;
    }
    out.problem = found;
    return out;
}

}  // namespace RunThrough
