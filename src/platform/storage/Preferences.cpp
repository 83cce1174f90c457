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

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/IniDocument.h"
#include "platform/storage/PortableFolder.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/WholeWrite.h"
#include "platform/terminal/Utf8ChunkDecoder.h"

namespace {

// Keeps key-value preferences in an INI file and serves reads from memory while one background
// thread does the saving. A change goes into `pending` and wakes the writer, which folds the
// waiting changes into a fresh reading of the file, and then moves them to `disk` and `mine`.
// Reads look in `pending` first, then in the last known file contents, after checking by stamp
// whether the file was replaced. One mutex guards the shared maps and counters and is released
// during the slow file work; a lock file keeps writers in different processes apart.
QMutex standardMutex;
std::unique_ptr<Preferences> standardStore;
// Empty means defaultFilePath() decides; read only when standard() next builds a store.
QString standardPath;

// The name a copy being written has: the file's name, a full stop and six letters or digits,
// as mkostemp makes them.
constexpr int temporarySuffix = 6;

// The file's contents, or none (with errno set) when it is not a regular file or cannot be read.
// Opened without blocking, so a FIFO standing at the path cannot hold start-up.
std::optional<QByteArray> readRegularFile(const QByteArray &path, struct stat *st) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // fstat on the open descriptor checks the very file that will be read, even if the path is
    // given to another file meanwhile.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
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
            // close may change errno, and the callers turn errno into the text of their warning.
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
    // An empty file gives an empty array, which is not the same as none: it is a readable file
    // without contents.
    return contents;
}

QString textOf(const QVariant &v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QByteArray:
            return Utf8ChunkDecoder::text(v.toByteArray());  // as the file reads it back
        default:
            return v.toString();
    }
}

// For the base "launcher.ini" (12 characters) a copy's name has 12 + 1 + 6 = 19, as
// "launcher.ini.aB3xY9" has; "launcher.ini.lock" has 17 and is passed over. The length is compared
// first, so the index of the full stop is within the name.
bool isTemporaryName(const QByteArray &name, const QByteArray &base) {
    if (name.size() != base.size() + 1 + temporarySuffix || !name.startsWith(base) ||
        name[base.size()] != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The lock every writer of the file takes: on a file of its own beside it, since the file itself
// is replaced by each write and a lock on it would be a lock on the old one.
class WriteLock {
  public:
    explicit WriteLock(const QString &file) {
        const QByteArray name = QFile::encodeName(file + QStringLiteral(".lock"));
        // Close-on-exec matters for the lock itself: a child that inherited the descriptor would
        // keep the lock held after this process had closed its own.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;
        // Waits for as long as another writer holds the lock; a signal only restarts the wait.
        // Each WriteLock opens the file for itself, so two stores within one process exclude each
        // other too.
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd);
                fd = -1;
                errno = error;
                return;
            }
        }
    }
    // The lock file stays on disk. Were it deleted, a writer already waiting on the old file and
    // one that made a new file could both hold "the" lock.
    ~WriteLock() {
        if (fd >= 0)
            ::close(fd);  // lets go of the lock
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool held() const { return fd >= 0; }

  private:
    int fd = -1;
};

}  // namespace

// The inode changes when a file is renamed into place, and the time is kept in nanoseconds (5 s
// and 250 ns give 5000000250), so a replacement of equal size within the same second still shows.
Preferences::FileStamp Preferences::stampOf(const struct stat &st) {
    return {true, st.st_dev, st.st_ino, st.st_size,
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

Preferences::Preferences(QString filePath, QObject *parent)
    : QObject(parent), path(std::move(filePath)) {
    {
        QMutexLocker lock(&mutex);
        readLocked();
    }
    // Started last, when the first reading is in memory and the fields the thread uses are ready.
    writer = std::thread([this] { writerLoop(); });
}

// The mutex must be free again before the join, since the writer needs it to see `stopping` and to
// finish the changes still waiting.
Preferences::~Preferences() {
    {
        QMutexLocker lock(&mutex);
        stopping = true;
        wake.wakeAll();
    }
    writer.join();
}

QString Preferences::defaultFilePath() {
    if (const std::optional<QString> portable = PortableFolder::path())
        return *portable + QStringLiteral("/launcher.ini");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, as the base-directory rules ask; otherwise the file's place
    // would depend on the working directory.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vantamere/launcher.ini");
}

// The store is made at first use. The reference holds until setStandardFile, which destroys the
// store, so don't keep it across that call.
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
    // Destroying the old store waits for its last write, with `standardMutex` held, so no new
    // store is made before that write has ended.
    standardStore.reset();
}

// Needs `mutex` held. Everything is reset first, so each early return leaves no values and a stamp
// that says no file exists.
void Preferences::readLocked() const {
    const QByteArray encoded = QFile::encodeName(path);
    disk.clear();
    broken = false;
    stamp = {};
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
    // `st` is filled again from the opened descriptor, so the stamp taken below belongs to the
    // bytes that were read and not to a file the earlier stat saw.
    const std::optional<QByteArray> contents = readRegularFile(encoded, &st);
    if (!contents) {
        const int error = errno;
        broken = true;
        qCWarning(launcherLog) << "Cannot read the preferences" << path << ":"
                               << qt_error_string(error) << "- starting with defaults";
        return;
    }
    const IniDocument document = IniDocument::parse(*contents);
    broken = !document.isWellFormed();
    disk = document.values();
    stamp = stampOf(st);
}

void Preferences::refreshLocked() const {
    // A change made elsewhere (a hand edit, another launcher) is seen at the next read; reads
    // that come in a burst (a window filling its controls) share one look at the file.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    // Zero means no look yet. After a look at 10 ms, a read at 11 ms uses what is in memory, and
    // one at 12 ms looks again.
    if (lastLook != 0 && nowNs - lastLook < lookInterval)
        return;
    lastLook = nowNs;
    struct stat st {};
    FileStamp current;
    // Anything but a regular file leaves `current` empty, matching the empty stamp readLocked
    // leaves for it, so an unchanged oddity is not read again at each look.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        current = stampOf(st);
    if (current != stamp && (current.exists || stamp.exists))
        readLocked();
}

QVariant Preferences::objectForKey(const QString &key) const {
    QMutexLocker lock(&mutex);
    // A change not yet written wins over the file. A removal waits here as an invalid value, which
    // the typed reads turn into their defaults.
    const auto changedHere = pending.constFind(key);
    if (changedHere != pending.cend())
        return *changedHere;
    refreshLocked();
    return valueLocked(key);
}

QList<QVariant> Preferences::objectsForKeys(const QStringList &keys) const {
    // The lock is held for the whole list, so no change made here can fall between two of the
    // values.
    QMutexLocker lock(&mutex);
    refreshLocked();
    QList<QVariant> values;
    values.reserve(keys.size());
    for (const QString &key : keys) {
        const auto changedHere = pending.constFind(key);
        values.append(changedHere != pending.cend() ? *changedHere : valueLocked(key));
    }
    return values;
}

QVariant Preferences::valueLocked(const QString &key) const {
    const QVariant onDisk = disk.value(key);
    const auto given = mine.constFind(key);
    // The value as given counts only while the file still holds what was written for it; after a
    // hand edit the file's own value is returned. The types are compared as well, because QVariant
    // can call numbers of different types equal.
    if (given != mine.cend() && given->onDisk.typeId() == onDisk.typeId() &&
        given->onDisk == onDisk)
        return given->given;
    return onDisk;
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
    // The limits lie one beyond int's range because the cast drops the fraction: 2147483647.5
    // still gives 2147483647, while 2147483648 gives 0. Casting a double outside the range would
    // be undefined behaviour.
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
    // Other text is judged as a number, so "2" is true, while "0.5" is cut to 0 and "on" is no
    // number: both are false.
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
        // A missing key (an invalid value) and a list both end here.
        default:
            return std::nullopt;
    }
}

void Preferences::setObject(const QString &key, const QVariant &value) {
    {
        QMutexLocker lock(&mutex);
        // A later change to the same key replaces the waiting one, but `asked` still counts both,
        // so the writer knows there is something newer than its snapshot.
        pending.insert(key, value);
        ++asked;
        wake.wakeAll();
    }
    // Emitted after the mutex is released: a slot called directly may read this store, and the
    // mutex is not recursive.
    emit changed(key);
}

void Preferences::removeObject(const QString &key) {
    setObject(key, QVariant());
}

void Preferences::waitForWrites() const {
    QMutexLocker lock(&mutex);
    // Changes made after this point don't lengthen the wait. A failed write also moves `done` on,
    // so the wait ends then too.
    const quint64 target = asked;
    while (done < target)
        written.wait(&mutex);
}

bool Preferences::loadedBrokenFile() const {
    QMutexLocker lock(&mutex);
    return broken;
}

bool Preferences::lastWriteFailed() const {
    return !lastWriteError().isEmpty();
}

QString Preferences::lastWriteError() const {
    waitForWrites();
    return currentWriteError();
}

QString Preferences::currentWriteError() const {
    QMutexLocker lock(&mutex);
    return writeError;
}

void Preferences::writerLoop() {
    removeStaleCopies();
    QMutexLocker lock(&mutex);
    // The clean-up counts as the first piece of work, so waitForWrites also waits for it.
    done = 1;
    written.wakeAll();
    for (;;) {
        // `stopping` ends the loop only when `done` has caught up with `asked`, so changes waiting
        // at shutdown still get their attempt.
        while (done == asked && !stopping)
            wake.wait(&mutex);
        if (done == asked)
            return;  // stopping, with nothing left to write
        // Every change asked for so far goes in one write.
        const quint64 taking = asked;
        // A copy is taken and `pending` left as it is, so reads during the write still find the
        // new values, and a failed write loses none of them.
        const QHash<QString, QVariant> changes = pending;
        lock.unlock();
        QHash<QString, QVariant> onDisk;
        FileStamp newStamp;
        const QString error = write(changes, &onDisk, &newStamp);
        lock.relock();
        if (error.isEmpty()) {
            disk = onDisk;
            stamp = newStamp;
            broken = false;
            // A key changed again meanwhile stays for the next write.
            for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
                if (it->isValid())
                    mine.insert(it.key(), {*it, onDisk.value(it.key())});
                else
                    mine.remove(it.key());
                const auto now = pending.constFind(it.key());
                // If a key was set to 1 and then to 2 during the write, 2 differs from the 1 just
                // written and stays; its setObject raised `asked`, so the loop goes round again.
                if (now != pending.cend() && now->typeId() == it->typeId() && *now == *it)
                    pending.remove(it.key());
            }
        }
        // Only a turn from success to failure or back is announced; a second failure with another
        // text just replaces `writeError`.
        const bool stateChanged = error.isEmpty() != writeError.isEmpty();
        writeError = error;
        done = taking;
        written.wakeAll();
        if (stateChanged)
            QMetaObject::invokeMethod(
                this, [this, error] { emit writeStateChanged(error); }, Qt::QueuedConnection);
    }
}

void Preferences::removeStaleCopies() {
    // A copy a killed launcher was writing holds the password: ours alone, by their name form,
    // taken away under the lock so that a copy another launcher is writing now stays.
    const QFileInfo info(path);
    const QByteArray base = QFile::encodeName(info.fileName());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const auto stale = [&] {
        QList<QByteArray> found;
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            return found;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (!isTemporaryName(name, base))
                continue;
            struct stat st {};
            const QByteArray full = folder + '/' + name;
            if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == ::geteuid())
                found.append(full);
        }
        ::closedir(dir);
        return found;
    };
    // The first search runs without the lock, so a start with nothing to clean makes no lock file.
    // The second must run under it: a copy seen earlier may have belonged to a writer still at
    // work, whereas one found now has none.
    if (stale().isEmpty())
        return;
    const WriteLock lock(path);
    if (!lock.held())
        return;
    for (const QByteArray &name : stale()) {
        if (::unlink(name.constData()) == 0)
            qCInfo(launcherLog) << "Removed an unfinished copy of the preferences:"
                                << QFile::decodeName(name);
    }
}

QString Preferences::write(const QHash<QString, QVariant> &changes,
                           QHash<QString, QVariant> *onDisk, FileStamp *newStamp) {
    const auto failed = [this](const QString &what) {
        // errno is taken first, since building the message may change it.
        const int error = errno;
        const QString cause = what + QStringLiteral(": ") + qt_error_string(error);
        qCWarning(launcherLog).noquote() << "Preferences not saved to" << path << "-" << cause;
        return cause;
    };

    const QFileInfo info(path);
    QString folderError;
    if (!PrivateFolder::make(info.absolutePath(), &folderError)) {
        const QString cause =
            QStringLiteral("cannot make the folder %1: %2").arg(info.absolutePath(), folderError);
        qCWarning(launcherLog).noquote() << "Preferences not saved to" << path << "-" << cause;
        return cause;
    }
    const WriteLock lock(path);
    if (!lock.held())
        return failed(QStringLiteral("cannot lock the file"));

    // The file as it is now, whoever changed it since it was last read.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    // lstat also reports a link that leads nowhere, which then cannot be read and is set aside
    // like other unreadable files.
    const bool present = ::lstat(encoded.constData(), &st) == 0;
    std::optional<QByteArray> contents;
    if (present)
        contents = readRegularFile(encoded, &st);
    const IniDocument document = IniDocument::parse(contents.value_or(QByteArray()));
    if (present && (!contents || !document.isWellFormed())) {
        // Keep what the user had; never overwrite an earlier copy.
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString aside = path + QStringLiteral(".unreadable-") + stamp;
        // The link test is needed because exists() follows links and answers false for a dangling
        // one, which rename would replace. If the name is taken, "-1" is added, then "-2" and so
        // on.
        for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
        if (::rename(encoded.constData(), QFile::encodeName(aside).constData()) != 0)
            return failed(QStringLiteral("cannot set the unreadable file aside"));
        qCWarning(launcherLog).noquote() << "The unreadable preferences file was kept as" << aside;
    }

    QHash<QString, QVariant> values = document.values();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it->isValid())
            values.insert(it.key(), *it);
        else
            values.remove(it.key());
    }
    const QByteArray rendered = document.render(values);
    *onDisk = IniDocument::parse(rendered).values();
    if (contents && document.isWellFormed() && rendered == *contents) {
        *newStamp = stampOf(st);  // nothing to change on disk
        return {};
    }

    // The file holds the server password: owner only from the copy's creation on (mkostemp
    // makes it 0600). Written in full beside the old one and renamed over it, so a failed write
    // never leaves a truncated file behind.
    QByteArray temporary = encoded + '.' + QByteArray(temporarySuffix, 'X');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(QStringLiteral("cannot create a file in ") + info.absolutePath());
    struct stat landed {};
    // fsync comes before the rename, so that a crash cannot leave the new name on contents that
    // never reached the disk. The stamp can be taken from the copy, since a rename keeps inode,
    // size and modification time; the next look then finds nothing new.
    const bool ok = ::fchmod(fd, 0600) == 0 && writeWhole(fd, rendered) && ::fsync(fd) == 0 &&
                    ::fstat(fd, &landed) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || ::rename(temporary.constData(), encoded.constData()) != 0) {
        // The close may have changed errno, so a failure before it gets its own error back; a
        // failed close or rename has already set the right one.
        if (!ok)
            errno = writeErrno;
        const QString cause = failed(QStringLiteral("cannot write the file"));
        ::unlink(temporary.constData());
        return cause;
    }
    *newStamp = stampOf(landed);
    return {};
}
