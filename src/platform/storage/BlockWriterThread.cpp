// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/BlockWriterThread.h"

#include <utility>

#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/storage/WholeWrite.h"

namespace {

// Written blocks whose storage is kept for the next ones, so that a flood allocates none.
constexpr size_t keptSpares = 1;

}  // namespace

// The thread starts running here, so its member is declared last: the mutex, conditions, queue and
// flags that run() uses exist before it.
BlockWriterThread::BlockWriterThread(int descriptor, std::function<void()> failed)
    : descriptor(descriptor), failed(std::move(failed)), thread([this] { run(); }) {}

BlockWriterThread::~BlockWriterThread() {
    {
        const std::lock_guard lock(mutex);
        ending = true;
    }
    work.notify_one();
    // run() returns only on an empty queue, so this join lets the remaining blocks be written
    // before the descriptor closes.
    thread.join();
    if (descriptor >= 0)
        ::close(descriptor);
}

void BlockWriterThread::write(QByteArray &block) {
    if (block.isEmpty())
        return;
    {
        std::unique_lock lock(mutex);
        // The block being written has already left the queue, so with queuedBlocks at 4 up to five
        // can be held at once.
        room.wait(lock, [this] { return queue.size() < size_t(queuedBlocks); });
        if (broken) {
            block.resize(0);
            return;
        }
        queue.push_back(std::move(block));
    }
    block = QByteArray();
    work.notify_one();
}

QByteArray BlockWriterThread::spare() {
    const std::lock_guard lock(mutex);
    if (spares.empty())
        return {};
    QByteArray block = std::move(spares.back());
    spares.pop_back();
    return block;
}

bool BlockWriterThread::wait(QString *error) {
    std::unique_lock lock(mutex);
    // An empty queue is not enough: the last block leaves it before its bytes reach the file, and
    // `writing` covers that gap.
    room.wait(lock, [this] { return queue.empty() && !writing; });
    if (!broken)
        return true;
    *error = failure;
    return false;
}

bool BlockWriterThread::hasFailed(QString *error) const {
    const std::lock_guard lock(mutex);
    if (!broken)
        return false;
    *error = failure;
    return true;
}

void BlockWriterThread::run() {
    pthread_setname_np(pthread_self(), "log writer");
    std::unique_lock lock(mutex);
    for (;;) {
        work.wait(lock, [this] { return !queue.empty() || ending; });
        if (queue.empty())
            return;
        QByteArray block = std::move(queue.front());
        queue.pop_front();
        const bool stopped = broken;
        writing = true;
        lock.unlock();
        const bool written = stopped || writeWhole(descriptor, block);
        // errno is read before the resize and the lock, either of which could change it.
        const QString error = written ? QString() : qt_error_string(errno);
        block.resize(0);
        lock.lock();
        writing = false;
        if (spares.size() < keptSpares)
            spares.push_back(std::move(block));
        const bool failedNow = !written;
        if (failedNow) {
            broken = true;
            failure = error;
            queue.clear();
        }
        // Producers in write() and callers of wait() share this condition with different
        // predicates, so waking just one could wake the wrong one.
        room.notify_all();
        if (failedNow && failed) {
            // Unlocked, because `failed` may call hasFailed(), which takes this same non-recursive
            // mutex.
            lock.unlock();
            failed();
            lock.lock();
        }
    }
}
