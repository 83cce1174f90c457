// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "platform/storage/IniDocument.h"

// Whatever the file holds, rewriting it keeps every value it read, and a changed text reads back
// as it was set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray contents(reinterpret_cast<const char *>(data), qsizetype(size));
    const IniDocument document = IniDocument::parse(contents);
    QHash<QString, QVariant> values = document.values();
    if (IniDocument::parse(document.render(values)).values() != values)
        std::abort();

    // The input's own text as a new value of a known key.
    values.insert(QStringLiteral("name"), QString::fromUtf8(contents.left(64)));
    values.insert(QStringLiteral("server_maxclients"), 12);
    const IniDocument rewritten = IniDocument::parse(document.render(values));
    if (rewritten.values().value(QStringLiteral("name")) != values.value(QStringLiteral("name")) ||
        rewritten.values().value(QStringLiteral("server_maxclients")).toString() !=
            QStringLiteral("12") ||
        !rewritten.isWellFormed())
        std::abort();
    return 0;
}
