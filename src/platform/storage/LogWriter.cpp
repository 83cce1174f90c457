// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/LogWriter.h"

#include <utility>

#include "platform/storage/BlockWriterThread.h"

// Gathers log bytes in memory and passes them in blocks to a writer thread, closing the log on
// failure or at the limit. write() fills the current block, flush() hands it over, and finish()
// also waits for the thread. A null `blocks` marks the log as stopped, so failed() may be called
// only after checking it.
LogWriter::LogWriter(int descriptor, qint64 limitBytes, QByteArray closingLine,
                     std::function<void()> troubled)
    : blocks(std::make_unique<BlockWriterThread>(descriptor, std::move(troubled))),
      limitBytes(limitBytes),
      closingLine(std::move(closingLine)) {}

LogWriter::~LogWriter() {
    QString ignored;
    finish(&ignored);
    stop();
}

void LogWriter::stop() {
    // Waits for what was handed over, then closes the file.
    blocks.reset();
    gathered = QByteArray();
}

bool LogWriter::failed(QString *error) {
    if (!blocks->hasFailed(error))
        return false;
    stop();
    return true;
}

void LogWriter::gather(QByteArrayView bytes) {
    // Without storage of its own, the block reuses a spare buffer if that is large enough.
    if (gathered.capacity() == 0) {
        gathered = blocks->spare();
        if (gathered.capacity() < blockBytes)
            gathered.reserve(blockBytes);
    }
    gathered.append(bytes.data(), bytes.size());
    size += bytes.size();
}

void LogWriter::handOver() {
    if (gathered.isEmpty())
        return;
    blocks->write(gathered);
    gathered = blocks->spare();
}

LogWriter::Outcome LogWriter::write(QByteArrayView bytes, QString *error) {
    if (!blocks)
        return Outcome::Written;
    if (failed(error))
        return Outcome::Failed;
    if (fits(bytes.size())) {
        // A block is handed over whole before it would outgrow its storage.
        if (gathered.size() + bytes.size() > blockBytes)
            handOver();
        gather(bytes);
        return Outcome::Written;
    }
    // With a limit of 100, 90 bytes taken and a closing line of 6, 4 more bytes fit and the file
    // ends at 100. The lower bound of 0 matters when setLimit() went below what was already taken.
    const qint64 room = qMax(qint64(0), limitBytes - size - closingLine.size());
    gather(bytes.first(qMin(room, bytes.size())));
    gather(closingLine);
    if (!finish(error))
        return Outcome::Failed;
    stop();
    return Outcome::Full;
}

bool LogWriter::flush(QString *error) {
    if (!blocks)
        return true;
    if (failed(error))
        return false;
    handOver();
    return true;
}

bool LogWriter::finish(QString *error) {
    if (!flush(error))
        return false;
    if (!blocks || blocks->wait(error))
        return true;
    stop();
    return false;
}
