// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/RunLogFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/RunLogNames.h"
#include "platform/storage/StateFolder.h"

// Run files are opened exclusively under names built from the start time, and old ones are
// unlinked as RunLogNames chooses. create() secures the folder, opens, then prunes;
// createUntidied() tries the open first and leaves pruning to tidy(). Each count or deletion lists
// the folder afresh, so changes by other processes are seen.
RunLogFolder::RunLogFolder(QString folder, int keepRuns, qint64 keepBytes)
    : folder(std::move(folder)), keepRuns(keepRuns), keepBytes(keepBytes) {}

RunLogFolder::Opened RunLogFolder::create(const QDateTime &start) const {
    Opened opened;
    if (!StateFolder::makePrivate(folder, &opened.error))
        return opened;
    opened = openNew(start);
    // Pruning after the open counts the new file towards the bounds, and a failed open costs no
    // old log.
    if (opened.descriptor >= 0)
        prune();
    return opened;
}

RunLogFolder::Opened RunLogFolder::createUntidied(const QDateTime &start) const {
    Opened opened = openNew(start);
    if (opened.descriptor >= 0 || !opened.missingFolder)
        return opened;
    if (!StateFolder::makePrivate(folder, &opened.error))
        return opened;
    return openNew(start);
}

void RunLogFolder::tidy() const {
    QString error;
    if (StateFolder::makePrivate(folder, &error))
        prune();
}

RunLogFolder::Opened RunLogFolder::openNew(const QDateTime &start) const {
    Opened opened;
    // An empty folder would put the file in the root directory. missingFolder stays false, so
    // createUntidied() makes nothing either.
    if (folder.isEmpty()) {
        opened.error = qt_error_string(ENOENT);
        return opened;
    }
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString path = folder + u'/' + RunLogNames::name(start, attempt);
        // O_EXCL fails with EEXIST when the name is taken, so two runs of one second never share a
        // file: the first gets the plain name, the next "-2", up to "-999".
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            opened.descriptor = fd;
            opened.path = path;
            return opened;
        }
        if (errno != EEXIST) {
            opened.missingFolder = errno == ENOENT;
            opened.error = qt_error_string(errno);
            return opened;
        }
    }
    opened.error = qt_error_string(EEXIST);
    return opened;
}

QList<RunLogNames::Entry> RunLogFolder::entries() const {
    QList<RunLogNames::Entry> found;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // A link is passed over, since size() would give its target's bytes.
    for (const QFileInfo &file : files)
        if (!file.isSymLink() && RunLogNames::isOurs(file.fileName()))
            found.append({file.fileName(), file.size()});
    return found;
}

qint64 RunLogFolder::bytesBesides(const QString &running) const {
    const QString name = QFileInfo(running).fileName();
    qint64 bytes = 0;
    for (const RunLogNames::Entry &entry : entries())
        if (entry.name != name)
            bytes += entry.bytes;
    return bytes;
}

qint64 RunLogFolder::letGoOldest(const QString &running) const {
    const QString name = QFileInfo(running).fileName();
    QList<RunLogNames::Entry> others = entries();
    others.removeIf([&](const RunLogNames::Entry &entry) { return entry.name == name; });
    // Of the others, the one that would go first were only one run to be kept besides ours.
    const QStringList order = RunLogNames::toDelete(others, 1, -1);
    // With others A, B, C from old to new, the order is A, B, and A goes. A single other is the
    // newest, which toDelete() never picks, so it is taken directly.
    const QString oldest =
        order.isEmpty() ? (others.size() == 1 ? others.first().name : QString()) : order.first();
    if (oldest.isEmpty())
        return -1;
    qint64 bytes = 0;
    for (const RunLogNames::Entry &entry : others)
        if (entry.name == oldest)
            bytes = entry.bytes;
    const QString path = folder + u'/' + oldest;
    // A failed delete answers -1 too, whereas 0 means that an empty file was deleted.
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        qCWarning(launcherLog) << "could not delete the old log" << path << ":"
                               << qt_error_string(errno);
        return -1;
    }
    return bytes;
}

void RunLogFolder::prune() const {
    // A file that cannot be deleted is logged and skipped; the next pruning lists it again.
    for (const QString &name : RunLogNames::toDelete(entries(), keepRuns, keepBytes)) {
        const QString path = folder + u'/' + name;
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            qCWarning(launcherLog)
                << "could not delete the old log" << path << ":" << qt_error_string(errno);
    }
}
