// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"

namespace {

using PathOf = QString (*)(const void *);

// Reads what `fd` holds to its end, then closes it.
std::optional<QByteArray> readOpened(int fd, PathOf path, const void *of) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // One read of the size the file says, and one more byte: a shorter read is its end.
    QByteArray bytes(qsizetype(std::max<off_t>(st.st_size, 0)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            qCWarning(launcherLog) << "Could not read" << path(of) << ":" << qt_error_string(error);
            return std::nullopt;
        }
        filled += n;
        if (filled < bytes.size() || n == 0)
            break;
        bytes.resize(bytes.size() * 2);  // it grew since
    }
    ::close(fd);
    bytes.truncate(filled);
    return bytes;
}

// `path(of)` names the file in a warning; made only then, since most reads succeed.
std::optional<QByteArray> readFrom(int folder, const char *name, PathOf path, const void *of) {
    // O_NONBLOCK so that the open itself cannot wait on a FIFO; the type is checked on what
    // was opened, not on a name that could change in between.
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Most files asked for are simply not there; only a file that is there and refuses is news.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            qCWarning(launcherLog) << "Could not open" << path(of) << ":" << qt_error_string(error);
        return std::nullopt;
    }
    return readOpened(fd, path, of);
}

}  // namespace

std::optional<QByteArray> RegularFile::read(const QString &path) {
    return readFrom(
        AT_FDCWD, QFile::encodeName(path).constData(),
        [](const void *of) { return *static_cast<const QString *>(of); }, &path);
}

std::optional<QByteArray> RegularFile::readAt(int folder, const char *name,
                                              const QString &neighbour) {
    const std::pair<const QString *, const char *> where{&neighbour, name};
    return readFrom(
        folder, name,
        [](const void *of) {
            const auto *w = static_cast<const std::pair<const QString *, const char *> *>(of);
            return QFileInfo(*w->first).path() + u'/' + QFile::decodeName(w->second);
        },
        &where);
}

bool RegularFile::isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) <= 0x7F; });
}
