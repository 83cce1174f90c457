// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "platform/bundle/PropertyList.h"

// Feeds arbitrary bytes to PropertyList::parse; the result is dropped, so only crashes and
// sanitizer reports count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    (void)PropertyList::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
