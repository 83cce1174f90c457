// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Appends bytes to an open log file as they come. The first write that fails closes the file and
// says why; every write after it is ignored, so the one who feeds it goes on unhindered.
class LogWriter {
  public:
    // Takes over `descriptor` (open for writing).
    explicit LogWriter(int descriptor);
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // False, with the reason in `error`, on the write that failed; true otherwise (also once
    // the log has stopped).
    bool write(QByteArrayView bytes, QString *error);
    bool isOpen() const { return descriptor >= 0; }

  private:
    int descriptor;
};
