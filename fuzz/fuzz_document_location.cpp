#include <cstdint>

#include "core/documents/DocumentLocation.h"

// The input is a path opened from the desktop; the first byte picks the mode and user folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static const FileRoles::Table roles{{QStringLiteral("vmz"), QStringLiteral("Editor")},
                                        {QStringLiteral("vdm"), QStringLiteral("Viewer")}};
    const QString path =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const DocumentLocation::Document document = DocumentLocation::classify(roles, path);
    const std::optional<QString> userFolder =
        data[0] & 2 ? std::optional<QString>(QStringLiteral("/home/u/.local/share/vantamere"))
                    : std::nullopt;
    (void)DocumentLocation::isPlaceable(document, QStringLiteral("/opt/games/vantamere"),
                                        data[0] & 1, userFolder);
    return 0;
}
