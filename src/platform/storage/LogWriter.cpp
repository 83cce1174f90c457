// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/LogWriter.h"

#include <errno.h>
#include <unistd.h>

LogWriter::LogWriter(int descriptor) : descriptor(descriptor) {}

LogWriter::~LogWriter() {
    if (descriptor >= 0)
        ::close(descriptor);
}

bool LogWriter::write(QByteArrayView bytes, QString *error) {
    if (descriptor < 0)
        return true;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = qt_error_string(n < 0 ? errno : ENOSPC);
            ::close(descriptor);
            descriptor = -1;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
