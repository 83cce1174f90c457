// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <memory>

class Bundle;

// One map file or demo recording found on disk. The record keeps where the file lies (its path
// without extension) and two flags; the table's values are derived from the files beside it
// (stored path + ".jpg", ".txt", ".cfg") and read afresh on every request, never cached.
// A plain value: made on the scan thread, then read on the main thread only.
class Map {
    Q_GADGET
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QImage image READ image)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString hasImage READ hasImage)
    Q_PROPERTY(QString hasText READ hasText)
    Q_PROPERTY(QString hasCfg READ hasCfg)

  public:
    // The images a record shows when it has no preview of its own, shared by all the records
    // of a scan.
    struct Fallbacks {
        QImage demo;
        QImage map;
    };
    // The bundle's image "Main" for a demo (else "Nomap"), and "Nomap" for a map.
    static std::shared_ptr<const Fallbacks> fallbacksFrom(const Bundle &bundle);

    Map() = default;
    // `path` is the found file's full path; its extension is removed here. Without fallbacks a
    // record with no preview has a null image.
    Map(const QString &path, bool user, bool demo,
        std::shared_ptr<const Fallbacks> fallbacks = nullptr);

    QString storedPath() const { return stored; }
    bool demo() const { return isDemo; }
    bool user() const { return isUser; }

    // The play request: the stored path for a map, `-xdemo "<stored path>"` for a demo.
    QString path() const;
    // The file's name without its extension.
    QString name() const;
    // The preview: stored path + ".jpg"; else the fallback for a demo or a map.
    QImage image() const;
    // The description: stored path + ".txt" when it is plain ASCII; else "", "user ", "demo" or
    // "user demo" by the two flags.
    QString text() const;
    // A table that writes the description back is accepted; the value is dropped.
    void setText(const QString &) {}

    // U+2713 when anything (file, folder) exists at stored path + suffix, else "".
    QString tickIfExists(const QString &suffix) const;
    QString hasImage() const { return tickIfExists(QStringLiteral(".jpg")); }
    QString hasText() const { return tickIfExists(QStringLiteral(".txt")); }
    QString hasCfg() const { return tickIfExists(QStringLiteral(".cfg")); }

    // The same file found the same way; the fallbacks are the scan's, not the record's.
    bool operator==(const Map &other) const {
        return stored == other.stored && isDemo == other.isDemo && isUser == other.isUser;
    }

  private:
    QString fallbackText() const;

    QString stored;
    bool isDemo = false;
    bool isUser = false;
    std::shared_ptr<const Fallbacks> fallbacks;
};

Q_DECLARE_METATYPE(Map)
