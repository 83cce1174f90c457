// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWaitCondition>
#include <optional>
#include <thread>

#include <sys/stat.h>

// The user's preferences: one INI file, shared with the user's own edits and with other
// launchers of the same user. Typed reads give the defaults a missing key has (integer 0,
// boolean false, text none). A value the user wrote by hand reads as the text they wrote.
//
// A change is seen by this process at once and written by a writer thread of the store's own:
// each write takes the lock file beside the file, reads the file again and changes only the lines
// of the keys changed here, so a hand edit or another launcher's change survives, and is seen
// here at the next read (reads within 2 ms of one another share one look at the file). The file is
// replaced whole (renamed into place), never left half written. Anything at the path that is not a
// regular file counts as a broken file. Reads and writes are safe from any thread; `changed` is
// emitted on the thread that made the change.
class Preferences : public QObject {
    Q_OBJECT
  public:
    explicit Preferences(QString filePath, QObject *parent = nullptr);
    // Waits for the last write.
    ~Preferences() override;

    // The process's own store: $XDG_CONFIG_HOME/vantamere/launcher.ini (~/.config when unset),
    // or launcher.ini in the portable folder in portable mode (PortableFolder.h).
    static Preferences &standard();
    // Points the process's store at another file (tests); the next standard() reads it afresh.
    static void setStandardFile(const QString &filePath);
    // Where the process's file lives: the one place that says so.
    static QString defaultFilePath();

    QString filePath() const { return path; }

    QVariant objectForKey(const QString &key) const;
    // The values of `keys` in their order, as objectForKey gives each, read at one look.
    QList<QVariant> objectsForKeys(const QStringList &keys) const;
    // A value that is no integer, or one outside int's range, reads as 0, as a missing one does.
    int integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    // The stored value as text, or none when missing or not readable as text.
    std::optional<QString> stringForKey(const QString &key) const;

    void setObject(const QString &key, const QVariant &value);
    void setInteger(const QString &key, int value) { setObject(key, value); }
    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setString(const QString &key, const QString &value) { setObject(key, value); }
    void removeObject(const QString &key);

    // Returns once every change made so far has been written or has failed to be.
    void waitForWrites() const;

    // True when the file on disk could not be parsed; it is set aside before the first write.
    bool loadedBrokenFile() const;
    // The last write failed (the file on disk is then the previous, intact one; the changes stay
    // in effect here and are tried again with the next write). Waits for the writes asked for.
    bool lastWriteFailed() const;
    // Why the last write failed (the system's error text), empty after a write that landed.
    // Waits for the writes asked for.
    QString lastWriteError() const;
    // The same, as it stands now, without waiting.
    QString currentWriteError() const;

  signals:
    void changed(const QString &key);
    // A write failed where the one before had landed (`error` says why), or landed after failures
    // (`error` empty); emitted on the store's own thread.
    void writeStateChanged(const QString &error);

  private:
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0;  // nanoseconds
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const struct stat &st);

    // The file read again when it is not the one read last. Called with `mutex` held.
    void refreshLocked() const;
    // objectForKey's answer, with `mutex` held and the file looked at.
    QVariant valueLocked(const QString &key) const;
    void readLocked() const;
    void writerLoop();
    // Empty when the changes were written, else why not. Runs on the writer thread.
    QString write(const QHash<QString, QVariant> &changes, QHash<QString, QVariant> *onDisk,
                  FileStamp *stamp);
    void removeStaleCopies();

    const QString path;
    mutable QMutex mutex;
    mutable QWaitCondition wake;     // the writer: work to do
    mutable QWaitCondition written;  // waitForWrites: a write ended
    // What the file held when last read or written, the time it was, and the changes made here
    // that are not yet in it (an invalid value: removed).
    mutable QHash<QString, QVariant> disk;
    mutable FileStamp stamp;
    // When the file was last looked at (monotonic nanoseconds), and how long a look holds.
    mutable qint64 lastLook = 0;
    static constexpr qint64 lookInterval = 2000000;
    mutable bool broken = false;
    QHash<QString, QVariant> pending;
    // Values written here, read back as they were given (a number stays a number) while the file
    // still holds what was written for them.
    struct Written {
        QVariant given;
        QVariant onDisk;
    };
    QHash<QString, Written> mine;
    // Pieces of work asked for (the clean-up of stale copies at start, then each change); the
    // writer has dealt with `done` of them.
    quint64 asked = 1;
    quint64 done = 0;
    bool stopping = false;
    QString writeError;
    std::thread writer;
};
