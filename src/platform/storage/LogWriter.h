// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Appends bytes to an open log file as they come, up to a limit. Bytes are gathered and written
// in large blocks, since a flooding writer hands over many small pieces and each write costs
// more than its bytes; flush() writes what is gathered (the owner calls it soon after a piece
// arrives, and once the output ends), and so does the destructor. The first write that fails
// closes the file and says why; a write that would pass the limit writes what fits, then the
// closing line, and closes the file. Every write after either is ignored, so the one who feeds it
// goes on unhindered.
class LogWriter {
  public:
    enum class Outcome { Written, Failed, Full };
    // Gathered bytes go to the file once there are this many.
    static constexpr qsizetype blockBytes = 1024 * 1024;

    // Takes over `descriptor` (open for writing). With a `limitBytes` of 0 or more the file never
    // grows beyond it: `closingLine` (shorter than the limit) takes the last bytes.
    explicit LogWriter(int descriptor, qint64 limitBytes = -1, QByteArray closingLine = {});
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Failed, with the reason in `error`, on the write that failed; Full on the write that
    // reached the limit (the file is whole and closed then); Written otherwise (also once the
    // log has stopped).
    Outcome write(QByteArrayView bytes, QString *error);
    // Writes what is gathered. False, with the reason in `error`, when that fails.
    bool flush(QString *error);
    // Bytes taken but not yet in the file.
    bool hasGathered() const { return !gathered.isEmpty(); }
    bool isOpen() const { return descriptor >= 0; }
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
    bool writeAll(QByteArrayView bytes, QString *error);
    void stop();

    int descriptor;
    qint64 limitBytes;
    QByteArray closingLine;
    QByteArray gathered;
    qint64 size = 0;
};
