// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/CommandHistoryFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/StateFolder.h"
#include "platform/storage/WholeWrite.h"

namespace {

// Far more than 100 commands of the longest line a terminal takes.
constexpr qint64 largestFile = 4 * 1024 * 1024;

// A file too large to be a history of ours is not thrown away with the next save: it stays
// beside, under a name no other copy has.
bool keepTooLarge(const QString &file) {
    // lstat() looks at a link itself, so a link at this name is not a regular file and is left for
    // save() to replace. True means save() may go on, also when nothing is there yet.
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= largestFile)
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = file + QStringLiteral(".too-large-") + stamp;
    // exists() follows links and reports a dangling one as absent, so isSymLink() is asked too;
    // otherwise the rename would replace that link. Names tried after the plain stamp end in "-1",
    // "-2" and so on.
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".too-large-%1-%2").arg(stamp).arg(n);
    // On failure save() reads errno for its warning, so nothing that could change it belongs
    // between this call and the return.
    if (::rename(name.constData(), QFile::encodeName(aside).constData()) != 0)
        return false;
    qCWarning(launcherLog).noquote()
        << "The command history was too large to read; it was kept as" << aside;
    return true;
}

}  // namespace

QString CommandHistoryFile::path() {
    const QString folder = StateFolder::path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/console-history");
}

QStringList CommandHistoryFile::load(const QString &file) {
    const QFileInfo info(file);
    // A file of exactly largestFile bytes is still read, matching keepTooLarge(), which sets aside
    // only what is larger.
    if (file.isEmpty() || !info.isFile() || info.size() > largestFile)
        return {};
    // What others could have written is never replayed.
    if (!StateFolder::distrust(info.path()).isEmpty())
        return {};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList commands;
    // save() ends each command with '\n', so the split yields an empty last piece, which is
    // skipped. An empty command is lost the same way.
    for (const QByteArray &line : in.readAll().split('\n'))
        if (!line.isEmpty())
            commands.append(QString::fromUtf8(line));
    return commands;
}

bool CommandHistoryFile::save(const QString &file, const QStringList &commands) {
    QString error;
    if (file.isEmpty() || !StateFolder::makePrivate(QFileInfo(file).path(), &error)) {
        qCWarning(launcherLog) << "could not keep the command history in" << file << ":" << error;
        return false;
    }
    // This has to come before the final rename, which would replace the large file.
    if (!keepTooLarge(file)) {
        qCWarning(launcherLog) << "could not keep the command history in" << file << ":"
                               << qt_error_string(errno);
        return false;
    }
    QByteArray bytes;
    for (QString command : commands) {
        // A break inside a command would make load() return it as two: "a\nb" is stored as "a b".
        command.replace(u'\r', u' ').replace(u'\n', u' ');
        bytes += command.toUtf8() + '\n';
    }
    const QString temporary = file + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(temporary);
    ::unlink(name.constData());
    // The mode applies only to a file that open() creates. Unlinking a leftover first and
    // demanding a new file with O_EXCL keeps an older file's permissions from carrying over.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && writeWhole(fd, bytes);
    // Taken at once, since the close() and unlink() below can overwrite errno.
    int cause = ok ? 0 : errno;
    // The descriptor is closed whatever happened before, but a close error counts only when the
    // write succeeded, so the first cause is the one reported.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (ok && ::rename(name.constData(), QFile::encodeName(file).constData()) != 0) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        ::unlink(name.constData());
        qCWarning(launcherLog) << "could not keep the command history in" << file << ":"
                               << qt_error_string(cause);
    }
    return ok;
}
