// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/PortableFolder.h"

namespace {

QMutex standardMutex;
std::unique_ptr<Preferences> standardStore;
QString standardPath;

// Serialises writers, and guards each store's document.
QMutex writeMutex;

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The file's contents, or none (with errno set) when it is not a regular file or cannot be read.
// Opened without blocking, so a FIFO standing at the path cannot hold start-up.
std::optional<QByteArray> readRegularFile(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return std::nullopt;
    }
    QByteArray contents;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        contents.append(buffer, n);
    }
    ::close(fd);
    return contents;
}

QString textOf(const QVariant &v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

}  // namespace

Preferences::Preferences(QString filePath, QObject *parent)
    : QObject(parent), path(std::move(filePath)) {
    load();
}

QString Preferences::defaultFilePath() {
    if (const std::optional<QString> portable = PortableFolder::path())
        return *portable + QStringLiteral("/launcher.ini");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vantamere/launcher.ini");
}

Preferences &Preferences::standard() {
    QMutexLocker lock(&standardMutex);
    if (!standardStore)
        standardStore = std::make_unique<Preferences>(standardPath.isEmpty() ? defaultFilePath()
                                                                             : standardPath);
    return *standardStore;
}

void Preferences::setStandardFile(const QString &filePath) {
    QMutexLocker lock(&standardMutex);
    standardPath = filePath;
    standardStore.reset();
}

void Preferences::load() {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0) {
        const int error = errno;
        // Nothing there (or no folder to hold it): a first start.
        if (error != ENOENT && error != ENOTDIR) {
            broken = true;
            qCWarning(launcherLog) << "Cannot read the preferences" << path << ":"
                                   << qt_error_string(error) << "- starting with defaults";
        }
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        broken = true;
        qCWarning(launcherLog) << "The preferences" << path
                               << "are not a regular file; starting with defaults";
        return;
    }
    const std::optional<QByteArray> contents = readRegularFile(encoded);
    if (!contents) {
        const int error = errno;
        broken = true;
        qCWarning(launcherLog) << "Cannot read the preferences" << path << ":"
                               << qt_error_string(error) << "- starting with defaults";
        return;
    }
    QMutexLocker lock(&writeMutex);
    document = IniDocument::parse(*contents);
    broken = !document.isWellFormed();
    values = document.values();
}

QVariant Preferences::objectForKey(const QString &key) const {
    QMutexLocker lock(&mutex);
    return values.value(key);
}

int Preferences::integerForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    const QString text = textOf(v).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return 1;
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return i;
    // "12.7" reads as 12; a value no int can hold is no integer at all.
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= double(std::numeric_limits<int>::min()) - 1.0 ||
        d >= double(std::numeric_limits<int>::max()) + 1.0)
        return 0;
    return static_cast<int>(d);
}

bool Preferences::boolForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = textOf(v).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    return integerForKey(key) != 0;
}

std::optional<QString> Preferences::stringForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            return textOf(v);
        default:
            return std::nullopt;
    }
}

void Preferences::setObject(const QString &key, const QVariant &value) {
    QHash<QString, QVariant> snapshot;
    {
        QMutexLocker lock(&mutex);
        if (value.isValid())
            values.insert(key, value);
        else
            values.remove(key);
        snapshot = values;
    }
    const QString error = save(snapshot);
    {
        QMutexLocker lock(&mutex);
        writeError = error;
    }
    emit changed(key);
}

void Preferences::removeObject(const QString &key) {
    setObject(key, QVariant());
}

bool Preferences::loadedBrokenFile() const {
    QMutexLocker lock(&mutex);
    return broken;
}

bool Preferences::lastWriteFailed() const {
    QMutexLocker lock(&mutex);
    return !writeError.isEmpty();
}

QString Preferences::lastWriteError() const {
    QMutexLocker lock(&mutex);
    return writeError;
}

QString Preferences::save(const QHash<QString, QVariant> &snapshot) {
    QMutexLocker lock(&writeMutex);
    const auto failed = [this](const QString &what) {
        const int error = errno;
        const QString cause = what + QStringLiteral(": ") + qt_error_string(error);
        qCWarning(launcherLog).noquote() << "Preferences not saved to" << path << "-" << cause;
        return cause;
    };

    const QFileInfo info(path);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath()))
        return failed(QStringLiteral("cannot make the folder ") + info.absolutePath());

    {
        QMutexLocker stateLock(&mutex);
        if (broken) {
            // Keep what the user had; never overwrite an earlier copy.
            const QString stamp =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            QString aside = path + QStringLiteral(".unreadable-") + stamp;
            for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
                aside = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
                ::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(aside).constData()) != 0)
                return failed(QStringLiteral("cannot set the unreadable file aside"));
            qCWarning(launcherLog).noquote()
                << "The unreadable preferences file was kept as" << aside;
            broken = false;
        }
    }

    // The file holds the server password: owner only. Written in full beside the old one and
    // renamed over it, so a failed write never leaves a truncated file behind.
    const QByteArray contents = document.render(snapshot);
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(QStringLiteral("cannot create a file in ") + info.absolutePath());
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        if (!written)
            errno = writeErrno;
        const QString cause = failed(QStringLiteral("cannot write the file"));
        ::unlink(temporary.constData());
        return cause;
    }
    document = IniDocument::parse(contents);
    return {};
}
