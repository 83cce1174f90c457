// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "core/settings/ConfigReader.h"

// Runs the settings scan, the key bindings and the decoder on arbitrary bytes and ignores the
// results, so only a crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    ConfigReader::Settings settings;
    ConfigReader::scanText(text, settings);
    (void)ConfigReader::keyBindings(settings);
    (void)ConfigReader::decode(text);
    return 0;
}
