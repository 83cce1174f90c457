// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/map_record.h"

#include <QFile>
#include <QFileInfo>

#include "core/catalogue/DemoRequest.h"
#include "core/catalogue/PathNames.h"
#include "core/catalogue/RegularFile.h"
#include "platform/bundle/Bundle.h"

std::shared_ptr<const Map::Fallbacks> Map::fallbacksFrom(const Bundle &bundle) {
    const QImage nomap = bundle.imageNamed(QStringLiteral("Nomap"));
    const QImage main = bundle.imageNamed(QStringLiteral("Main"));
    // When "Main" is null, demos and maps share the "Nomap" image.
    return std::make_shared<const Fallbacks>(Fallbacks{main.isNull() ? nomap : main, nomap});
}

Map::Map(QString path, bool user, bool demo, std::shared_ptr<const Fallbacks> fallbacks)
    : stored(std::move(path)), isDemo(demo), isUser(user), fallbacks(std::move(fallbacks)) {
    // The parameter has been moved from, so the member is trimmed. Only the last extension goes:
    // "/maps/a.b.bsp" is kept as "/maps/a.b", to which the companion suffixes are later appended.
    PathNames::removeExtension(stored);
}

Map::Map(QString path, bool user, bool demo, std::shared_ptr<const Fallbacks> fallbacks,
         Companions companions)
    : Map(std::move(path), user, demo, std::move(fallbacks)) {
    // From here on the marks and text answer from memory, even if the files beside the map change
    // later.
    known = true;
    marks.image = companions.image;
    marks.text = companions.text;
    marks.cfg = companions.cfg;
    // Kept apart from `marks.text`: a ".txt" can be there and earn its tick while having no usable
    // description. An empty description still counts as described, so it shows as "" and not as
    // the fallback text.
    marks.described = companions.description.has_value();
    if (companions.description)
        description = std::move(*companions.description);
}

QString Map::path() const {
    if (!isDemo)
        return stored;
    return DemoRequest::forPath(stored);
}

QString Map::name() const {
    return PathNames::lastComponent(stored);
}

QImage Map::image() const {
    // Null stands for a missing, unreadable or undecodable picture alike, so each of them ends at
    // the fallback.
    const QImage preview = ownImage();
    return preview.isNull() ? fallbackImage() : preview;
}

QImage Map::ownImage() const {
    // A picture the scan knows to be absent costs no attempt to open a file.
    if (!mayHaveOwnImage())
        return {};
    const std::optional<QByteArray> bytes = RegularFile::read(stored + QStringLiteral(".jpg"));
    return bytes ? QImage::fromData(*bytes) : QImage();
}

QImage Map::fallbackImage() const {
    if (!fallbacks)
        return {};
    return isDemo ? fallbacks->demo : fallbacks->map;
}

QString Map::text() const {
    if (known)
        return marks.described ? QString::fromLatin1(description) : fallbackText();
    const std::optional<QByteArray> read = RegularFile::read(stored + QStringLiteral(".txt"));
    // One byte above 0x7F refuses the whole file, which makes the Latin-1 conversion below exact.
    if (!read || !RegularFile::isAscii(*read))
        return fallbackText();
    return QString::fromLatin1(*read);
}

QString Map::fallbackText() const {
    // The trailing space joins the two words in "user demo"; a user's map shows "user " with the
    // space left on.
    QString text = isUser ? QStringLiteral("user ") : QString();
    if (isDemo)
        text += QStringLiteral("demo");
    return text;
}

namespace {

QString tick(bool present) {
    return present ? QString(QChar(0x2713)) : QString();
}

}  // namespace

// Looks at the disk on every call, and a link whose target is gone gives no tick.
QString Map::tickIfExists(const QString &suffix) const {
    return tick(QFileInfo::exists(stored + suffix));
}

QString Map::hasImage() const {
    return known ? tick(marks.image) : tickIfExists(QStringLiteral(".jpg"));
}

QString Map::hasText() const {
    return known ? tick(marks.text) : tickIfExists(QStringLiteral(".txt"));
}

QString Map::hasCfg() const {
    return known ? tick(marks.cfg) : tickIfExists(QStringLiteral(".cfg"));
}
