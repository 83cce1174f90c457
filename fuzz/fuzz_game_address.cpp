// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "core/documents/GameAddress.h"

// A host that comes out holds only what the game may be told.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString address =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> host = GameAddress::host(address);
    if (!host)
        return 0;
    if (host->isEmpty())
        std::abort();
    for (const QChar c : *host) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        if (!allowed)
            std::abort();
    }
    return 0;
}
