// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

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
    const QString game = QStringLiteral("/opt/games/vantamere");
    const bool userMode = data[0] & 1;
    // A path placed by its text is handed on unchanged; links are only looked at otherwise.
    const bool placeable = DocumentLocation::isPlaceable(document, game, userMode, userFolder);
    const std::optional<QString> placed =
        DocumentLocation::placedPath(document, game, userMode, userFolder);
    if (placeable && placed != document.pathWithoutExtension)
        std::abort();
    return 0;
}
