// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/LogWriter.h"

#include <utility>

#include <errno.h>
#include <unistd.h>

LogWriter::LogWriter(int descriptor, qint64 limitBytes, QByteArray closingLine)
    : descriptor(descriptor), limitBytes(limitBytes), closingLine(std::move(closingLine)) {}

LogWriter::~LogWriter() {
    stop();
}

void LogWriter::stop() {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

LogWriter::Outcome LogWriter::write(QByteArrayView bytes, QString *error) {
    if (descriptor < 0)
        return Outcome::Written;
    if (fits(bytes.size()))
        return writeAll(bytes, error) ? Outcome::Written : Outcome::Failed;
    const qint64 room = qMax(qint64(0), limitBytes - size - closingLine.size());
    if (!writeAll(bytes.first(qMin(room, bytes.size())), error) || !writeAll(closingLine, error))
        return Outcome::Failed;
    stop();
    return Outcome::Full;
}

bool LogWriter::writeAll(QByteArrayView bytes, QString *error) {
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = qt_error_string(n < 0 ? errno : ENOSPC);
            stop();
            return false;
        }
        data += n;
        left -= n;
        size += n;
    }
    return true;
}
