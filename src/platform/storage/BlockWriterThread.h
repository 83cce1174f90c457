// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Writes blocks of bytes to an open file on a thread of its own, whole and in the order they were
// handed over, so that a disk that stalls never holds up whoever produces them. The file grows
// only by whole blocks' bytes, in order: it holds a prefix of what was handed over at every
// instant. At most `queuedBlocks` blocks wait at a time; handing over one more waits for room,
// so memory stays bounded when the disk is slower than the producer. The first write that fails
// stops it: the reason is kept, `failed` is called once (on the writer's thread), and every block
// after is dropped. The destructor waits for what was handed over, then closes the file.
class BlockWriterThread {
  public:
    static constexpr int queuedBlocks = 4;

    // Takes over `descriptor` (open for writing).
    explicit BlockWriterThread(int descriptor, std::function<void()> failed = {});
    ~BlockWriterThread();
    BlockWriterThread(const BlockWriterThread &) = delete;
    BlockWriterThread &operator=(const BlockWriterThread &) = delete;

    // Hands `block` over to be written after the ones before it; `block` is left empty.
    void write(QByteArray &block);
    // The storage of a block already written, emptied, to gather the next one in; an empty
    // array when there is none to spare.
    QByteArray spare();
    // Waits until every block handed over is written. False, with the reason in `error`, when a
    // write has failed.
    bool wait(QString *error);
    // Whether a write has failed, without waiting; the reason in `error` then.
    bool hasFailed(QString *error) const;

  private:
    void run();

    int descriptor;
    std::function<void()> failed;
    mutable std::mutex mutex;
    std::condition_variable work;  // a block has come, or the writer is to end
    std::condition_variable room;  // a block has been written
    std::deque<QByteArray> queue;
    std::vector<QByteArray> spares;
    bool writing = false;  // a block taken from the queue is being written
    bool ending = false;
    bool broken = false;  // a write has failed, for `failure`
    QString failure;
    std::thread thread;
};
