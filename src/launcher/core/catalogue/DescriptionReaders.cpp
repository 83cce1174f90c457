// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/DescriptionReaders.h"

#include <chrono>

namespace {

// Batches of records that may wait to be read at once: each holds up to 16 folders open.
constexpr size_t waitingJobs = 8;

}  // namespace

// The threads start waiting at once, on members that already exist because threads is declared
// last.
DescriptionReaders::DescriptionReaders(int count) {
    for (int i = 0; i < count; ++i)
        threads.emplace_back([this](std::stop_token stop) { work(stop); });
}

DescriptionReaders::~DescriptionReaders() {
    // All are asked to stop before the first is joined, so they end side by side.
    for (std::jthread &thread : threads)
        thread.request_stop();
    wake.notify_all();
    moved.notify_all();
}

void DescriptionReaders::begin(Out o, SearchText text, Quiet q, std::stop_token stop) {
    std::lock_guard guard(lock);
    // Job numbers restart at 0, so after a stopped run a job still being read could pass for one
    // of the new run; the raised run number tells them apart.
    ++run;
    out = std::move(o);
    searchText = std::move(text);
    quiet = std::move(q);
    runStop = std::move(stop);
    added = handed = 0;
    jobs.clear();
    read.clear();
    running = true;
}

void DescriptionReaders::add(MapWalker::Finds finds) {
    std::unique_lock guard(lock);
    // A stop ends this wait too, and the finds are then dropped before they take a number.
    moved.wait(guard, runStop, [this] { return jobs.size() < waitingJobs; });
    if (runStop.stop_requested())
        return;
    jobs.push_back({run, added++, std::move(finds)});
    wake.notify_one();
}

void DescriptionReaders::finish() {
    std::unique_lock guard(lock);
    // out and quiet are called only with the lock held, so once they are cleared here no call is
    // under way or can follow. After a stop, a reader may still be using its own copy of
    // searchText.
    moved.wait(guard, runStop, [this] { return handed == added; });
    running = false;
    jobs.clear();
    read.clear();
    out = nullptr;
    searchText = nullptr;
    quiet = nullptr;
}

void DescriptionReaders::work(std::stop_token stop) {
    std::unique_lock guard(lock);
    while (!stop.stop_requested()) {
        if (jobs.empty()) {
            // Quiet for a while: whatever waits to be handed on in a batch may go now.
            if (!wake.wait_for(guard, stop, std::chrono::milliseconds(5),
                               [this] { return !jobs.empty(); })) {
                // The lock is held during this call, so quiet must not call begin, add or finish,
                // which would wait for it.
                if (running && quiet && handed == added)
                    quiet();
            }
            continue;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // The walk can only be waiting if the queue was full before this job left it: 7 remaining
        // plus 1 is 8.
        if (jobs.size() + 1 == waitingJobs)
            moved.notify_all();  // room for the walk again
        // Copied under the lock, because begin or finish may replace the members while this job is
        // read without it.
        const std::stop_token of = runStop;
        const SearchText text = searchText;
        guard.unlock();
        Read done;
        // A stopped job still yields an empty result, so its number does not hold up those after
        // it.
        if (!of.stop_requested()) {
            done.records.reserve(job.finds.finds.size());
            for (MapWalker::Find &find : job.finds.finds) {
                done.records.push_back(MapWalker::describe(job.finds, find));
                done.texts.append(text ? text(done.records.back()) : QByteArray());
            }
        }
        // The folder may close now, whatever comes of its records.
        job.finds = {};
        guard.lock();
        if (job.run != run)
            continue;
        read.emplace(job.number, std::move(done));
        handOn();
    }
}

void DescriptionReaders::handOn() {
    bool any = false;
    // If 4 and 5 are read before 3, they wait in the map; once 3 arrives all three go out in turn
    // and handed becomes 6.
    for (auto next = read.find(handed); next != read.end(); next = read.find(handed)) {
        Read &done = next->second;
        if (out && !runStop.stop_requested())
            for (size_t i = 0; i < done.records.size(); ++i)
                out(std::move(done.records[i]), done.texts.at(qsizetype(i)));
        read.erase(next);
        ++handed;
        any = true;
    }
    if (any && handed == added)
        moved.notify_all();
}
