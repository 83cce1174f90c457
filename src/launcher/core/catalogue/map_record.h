#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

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
    Map() = default;
    // `path` is the found file's full path; its extension is removed here.
    Map(const QString &path, bool user, bool demo);

    QString storedPath() const { return stored; }
    bool demo() const { return isDemo; }
    bool user() const { return isUser; }

    // The play request: the stored path for a map, `-xdemo "<stored path>"` for a demo.
    QString path() const;
    // The file's name without its extension.
    QString name() const;
    // The preview: stored path + ".jpg"; else, for a demo, the bundle's image "Main"; else the
    // image "Nomap" (null when the bundle has none).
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

    bool operator==(const Map &other) const = default;

  private:
    QString fallbackText() const;

    QString stored;
    bool isDemo = false;
    bool isUser = false;
};

Q_DECLARE_METATYPE(Map)
