// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/RegularFile.h"

#include <QFile>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"

std::optional<QByteArray> RegularFile::read(const QString &path) {
    // O_NONBLOCK so that the open itself cannot wait on a FIFO; the type is checked on what
    // was opened, not on a name that could change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Most files asked for are simply not there; only a file that is there and refuses is news.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            qCWarning(launcherLog) << "Could not open" << path << ":" << qt_error_string(error);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        qCWarning(launcherLog) << "Could not open" << path << ":" << file.errorString();
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(launcherLog) << "Could not read" << path << ":" << file.errorString();
        return std::nullopt;
    }
    return bytes;
}
