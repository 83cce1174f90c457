// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/WholeWrite.h"

#include <errno.h>
#include <unistd.h>

// Advances through the bytes until none are left, so empty input returns true without calling
// write().
bool writeWhole(int descriptor, QByteArrayView bytes) {
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // write() sets errno only when it returns -1, so after 0 it could hold a stale value.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
