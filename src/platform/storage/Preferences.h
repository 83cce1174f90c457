// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/storage/IniDocument.h"

// The user's preferences: one INI file, read once and rewritten atomically on every change.
// Typed reads give the defaults a missing key has (integer 0, boolean false, text none). A value
// the user wrote by hand reads as the text they wrote, and a rewrite leaves the lines of values
// it did not change as they stood (see IniDocument). Anything at the path that is not a regular
// file counts as a broken file. Reads and writes are safe from any thread; `changed` is emitted
// on the thread that wrote.
class Preferences : public QObject {
    Q_OBJECT
  public:
    explicit Preferences(QString filePath, QObject *parent = nullptr);

    // The process's own store: $XDG_CONFIG_HOME/vantamere/launcher.ini (~/.config when unset),
    // or launcher.ini in the portable folder in portable mode (PortableFolder.h).
    static Preferences &standard();
    // Points the process's store at another file (tests); the next standard() reads it afresh.
    static void setStandardFile(const QString &filePath);
    static QString defaultFilePath();

    QString filePath() const { return path; }

    QVariant objectForKey(const QString &key) const;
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

    // True when the file on disk could not be parsed; it is set aside before the first write.
    bool loadedBrokenFile() const;
    // The last write failed (the file on disk is then the previous, intact one).
    bool lastWriteFailed() const;
    // Why the last write failed (the system's error text), empty after a write that landed.
    QString lastWriteError() const;

  signals:
    void changed(const QString &key);

  private:
    void load();
    // Empty when the file was written, else why not.
    QString save(const QHash<QString, QVariant> &snapshot);

    const QString path;
    mutable QMutex mutex;
    QHash<QString, QVariant> values;
    bool broken = false;
    QString writeError;
    IniDocument document;  // the file as last read or written; guarded by the write lock
};
