// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

class Bundle;

// One map file or demo recording found on disk. The record keeps where the file lies (its path
// without extension) and two flags; the table's values are derived from the files beside it
// (stored path + ".jpg", ".txt", ".cfg"). A record the scan made carries what the scan found
// beside the file (its companions), so that its marks and description read no file; any other
// record reads them afresh on every request. The preview is always decoded on request.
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

    // What stood beside the file when the scan listed its folder.
    struct Companions {
        // Anything (file, folder, a link to one) at stored path + ".jpg", ".txt", ".cfg".
        bool image = false;
        bool text = false;
        bool cfg = false;
        // The ".txt" read whole as a regular file of plain ASCII; else the fallback text shows.
        std::optional<QByteArray> description;
    };

    Map() = default;
    // `path` is the found file's full path; its extension is removed here. Without fallbacks a
    // record with no preview has a null image.
    Map(QString path, bool user, bool demo, std::shared_ptr<const Fallbacks> fallbacks = nullptr);
    // A record whose companions were found by the scan: its marks and text read no file.
    Map(QString path, bool user, bool demo, std::shared_ptr<const Fallbacks> fallbacks,
        Companions companions);

    QString storedPath() const { return stored; }
    bool demo() const { return isDemo; }
    bool user() const { return isUser; }
    // Whether the companions are known (the scan made the record).
    bool companionsKnown() const { return known; }
    // Whether a picture of its own may stand beside the file: known absent, or perhaps there.
    bool mayHaveOwnImage() const { return !known || marks.image; }
    // The picture of its own decoded from stored path + ".jpg", null when it has none that reads.
    QImage ownImage() const;
    // The picture shown when the record's own cannot be read.
    QImage fallbackImage() const;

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
    QString hasImage() const;
    QString hasText() const;
    QString hasCfg() const;

    // The same file found the same way; the fallbacks are the scan's, not the record's.
    bool operator==(const Map &other) const {
        return stored == other.stored && isDemo == other.isDemo && isUser == other.isUser;
    }

  private:
    QString fallbackText() const;

    QString stored;
    bool isDemo = false;
    bool isUser = false;
    bool known = false;
    struct {
        bool image = false;
        bool text = false;
        bool cfg = false;
        bool described = false;
    } marks;
    QByteArray description;  // ASCII, when `marks.described`
    std::shared_ptr<const Fallbacks> fallbacks;
};

Q_DECLARE_METATYPE(Map)
