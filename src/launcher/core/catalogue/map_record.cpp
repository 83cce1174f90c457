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
    return std::make_shared<const Fallbacks>(Fallbacks{main.isNull() ? nomap : main, nomap});
}

Map::Map(const QString &path, bool user, bool demo, std::shared_ptr<const Fallbacks> fallbacks)
    : stored(PathNames::deletingExtension(path)),
      isDemo(demo),
      isUser(user),
      fallbacks(std::move(fallbacks)) {}

QString Map::path() const {
    if (!isDemo)
        return stored;
    return DemoRequest::forPath(stored);
}

QString Map::name() const {
    return PathNames::lastComponent(stored);
}

QImage Map::image() const {
    if (const std::optional<QByteArray> bytes =
            RegularFile::read(stored + QStringLiteral(".jpg"))) {
        const QImage preview = QImage::fromData(*bytes);
        if (!preview.isNull())
            return preview;
    }
    if (!fallbacks)
        return {};
    return isDemo ? fallbacks->demo : fallbacks->map;
}

QString Map::text() const {
    const std::optional<QByteArray> read = RegularFile::read(stored + QStringLiteral(".txt"));
    if (!read)
        return fallbackText();
    const QByteArray &bytes = *read;
    // A strict ASCII reading: a file with any byte above 0x7F is refused as a whole, so a
    // description in another encoding never shows as mojibake.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) > 0x7F)
            return fallbackText();
    }
    return QString::fromLatin1(bytes);
}

QString Map::fallbackText() const {
    QString text = isUser ? QStringLiteral("user ") : QString();
    if (isDemo)
        text += QStringLiteral("demo");
    return text;
}

QString Map::tickIfExists(const QString &suffix) const {
    if (!QFileInfo::exists(stored + suffix))
        return QString();
    return QString(QChar(0x2713));
}
