// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/LogWriter.h"

#include <utility>

#include <errno.h>
#include <unistd.h>

LogWriter::LogWriter(int descriptor, qint64 limitBytes, QByteArray closingLine)
    : descriptor(descriptor), limitBytes(limitBytes), closingLine(std::move(closingLine)) {}

// Flushing comes first because stop() discards what is still gathered. An error has no one left to
// go to.
LogWriter::~LogWriter() {
    QString ignored;
    flush(&ignored);
    stop();
}

// With the descriptor at -1, later calls of write() and flush() do nothing and report success.
// Assigning a new array also releases the block's storage, which flush() keeps.
void LogWriter::stop() {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    gathered = QByteArray();
}

// size grows here and not in flush(), so the limit also counts bytes still waiting in memory.
void LogWriter::gather(QByteArrayView bytes) {
    if (gathered.capacity() == 0)
        gathered.reserve(blockBytes);
    gathered.append(bytes.data(), bytes.size());
    size += bytes.size();
}

LogWriter::Outcome LogWriter::write(QByteArrayView bytes, QString *error) {
    if (descriptor < 0)
        return Outcome::Written;
    if (fits(bytes.size())) {
        gather(bytes);
        if (gathered.size() >= blockBytes && !flush(error))
            return Outcome::Failed;
        return Outcome::Written;
    }
    // Cuts the record so that the closing line still fits: with a limit of 100, size 90 and a
    // closing line of 6, 4 bytes are kept. Room never goes below zero.
    const qint64 room = qMax(qint64(0), limitBytes - size - closingLine.size());
    gather(bytes.first(qMin(room, bytes.size())));
    gather(closingLine);
    if (!flush(error))
        return Outcome::Failed;
    stop();
    return Outcome::Full;
}

bool LogWriter::flush(QString *error) {
    if (descriptor < 0 || gathered.isEmpty())
        return true;
    const bool written = writeAll(gathered, error);
    // The block's storage is kept for the next one.
    gathered.resize(0);
    return written;
}

bool LogWriter::writeAll(QByteArrayView bytes, QString *error) {
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk. Stopping here
        // makes the first failure final.
        if (n <= 0) {
            *error = qt_error_string(n < 0 ? errno : ENOSPC);
            stop();
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
