// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

class BlockWriterThread;

// Appends bytes to an open log file as they come, up to a limit. Bytes are gathered into large
// blocks, since a flooding writer hands over many small pieces and each write costs more than its
// bytes, and the blocks are written by a thread of their own, so that a disk that stalls never
// holds up whoever feeds the log. flush() hands over what is gathered (the owner calls it soon
// after a piece arrives); finish() does and waits until it is in the file (once the output ends);
// the destructor finishes too. The first write that fails closes the file and says why, on the
// next call after it; a write that would pass the limit writes what fits, then the closing line,
// and closes the file. Every write after either is ignored, so the one who feeds it goes on
// unhindered.
class LogWriter {
  public:
    enum class Outcome { Written, Failed, Full };
    // Gathered bytes go to the file in blocks of at most this many (unless one piece is more).
    static constexpr qsizetype blockBytes = 256 * 1024;

    // Takes over `descriptor` (open for writing). With a `limitBytes` of 0 or more the file never
    // grows beyond it: `closingLine` (shorter than the limit) takes the last bytes. `troubled` is
    // called on the writer's thread when a write fails; the owner then calls flush() on its own
    // to hear why.
    explicit LogWriter(int descriptor, qint64 limitBytes = -1, QByteArray closingLine = {},
                       std::function<void()> troubled = {});
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Failed, with the reason in `error`, on the first call after a write failed; Full on the
    // write that reached the limit (the file is whole and closed then); Written otherwise (also
    // once the log has stopped).
    Outcome write(QByteArrayView bytes, QString *error);
    // Hands what is gathered over to be written. False, with the reason in `error`, on the first
    // call after a write failed.
    bool flush(QString *error);
    // Flushes and waits until every byte taken is in the file. False as flush() is.
    bool finish(QString *error);
    // Bytes taken but not yet handed over to be written.
    bool hasGathered() const { return !gathered.isEmpty(); }
    bool isOpen() const { return blocks != nullptr; }
    // Bytes taken, the gathered ones included.
    qint64 written() const { return size; }
    qint64 limit() const { return limitBytes; }
    // Whether `bytes` more can be written with the closing line still in the limit.
    bool fits(qint64 bytes) const {
        return limitBytes < 0 || size + bytes + closingLine.size() <= limitBytes;
    }
    // Moves the limit (before it has been reached).
    void setLimit(qint64 bytes) { limitBytes = bytes; }

  private:
    void gather(QByteArrayView bytes);
    void handOver();
    // When a write has failed: stops, with the reason in `error`.
    bool failed(QString *error);
    void stop();

    std::unique_ptr<BlockWriterThread> blocks;
    qint64 limitBytes;
    QByteArray closingLine;
    QByteArray gathered;
    qint64 size = 0;
};
