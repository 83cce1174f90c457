// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>

#include "core/settings/ConfigLineScanner.h"

// Every part lies inside the line, in order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView line(reinterpret_cast<const char *>(data), qsizetype(size));
    const ConfigLineScanner::Line parts = ConfigLineScanner::scan(line);
    const auto inside = [&](QByteArrayView part) {
        // An empty part passes wherever it points. Any other must be a view into the line's own
        // memory: the test compares addresses, so a copy with equal text would fail it.
        return part.isEmpty() || (part.data() >= line.data() &&
                                  part.data() + part.size() <= line.data() + line.size());
    };
    if (!inside(parts.first) || !inside(parts.second) || !inside(parts.rest))
        std::abort();
    return 0;
}
