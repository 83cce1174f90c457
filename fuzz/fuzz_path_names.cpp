// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "core/catalogue/PathNames.h"

// The split pieces fit together again, and the raw-name scan agrees with the text one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString path = QString::fromUtf8(bytes, qsizetype(size));
    const QString extension = PathNames::extension(path);
    const QString stem = PathNames::deletingExtension(path);
    const QString last = PathNames::lastComponent(path);
    // With extension "txt", "a.txt" must have the stem "a"; with an empty extension the stem must
    // be the whole path.
    if (extension.isEmpty() ? stem != path : stem + u'.' + extension != path)
        std::abort();
    if (!path.endsWith(last))
        std::abort();

    const qsizetype dot = PathNames::extensionDot(bytes, qsizetype(size));
    // -1 means no dot, and is the only answer accepted for empty input.
    if (dot < -1 || dot >= qsizetype(size))
        std::abort();
    // Names with a slash are left out of this comparison. Latin-1 turns each byte into one
    // character, so bytes that are not valid UTF-8 still reach both scans alike.
    if (!QByteArrayView(bytes, qsizetype(size)).contains('/') &&
        (dot >= 0) != !PathNames::extension(QString::fromLatin1(bytes, qsizetype(size))).isEmpty())
        std::abort();
    return 0;
}
