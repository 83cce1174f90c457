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

void DescriptionReaders::begin(Out o, Make m, Quiet q, std::stop_token stop) {
    std::lock_guard guard(lock);
    ++run;
    out = std::move(o);
    make = std::move(m);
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
    moved.wait(guard, runStop, [this] { return handed == added; });
    // Stopped or not, nothing is being read or handed on once this returns: what a reader makes
    // of a record may refer to what the caller lets go of then.
    moved.wait(guard, [this] { return !handing && reading == 0; });
    running = false;
    jobs.clear();
    read.clear();
    out = nullptr;
    make = nullptr;
    quiet = nullptr;
}

void DescriptionReaders::work(std::stop_token stop) {
    std::unique_lock guard(lock);
    while (!stop.stop_requested()) {
        if (jobs.empty()) {
            // Quiet for a while: whatever waits to be handed on in a batch may go now.
            if (!wake.wait_for(guard, stop, std::chrono::milliseconds(5),
                               [this] { return !jobs.empty(); })) {
                if (running && quiet && handed == added && !handing)
                    quiet();
            }
            continue;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        if (jobs.size() + 1 == waitingJobs)
            moved.notify_all();  // room for the walk again
        const std::stop_token of = runStop;
        const Make making = make;
        ++reading;
        guard.unlock();
        Read done;
        if (!of.stop_requested()) {
            done.reserve(job.finds.finds.size());
            for (const MapWalker::Find &find : job.finds.finds) {
                Map record = MapWalker::describe(job.finds, find);
                Made made = making ? making(record) : Made{};
                // Moved in here rather than copied where the records go on one at a time.
                QVariant holder(QMetaType::fromType<Map>());
                *static_cast<Map *>(holder.data()) = std::move(record);
                done.push_back({std::move(holder), std::move(made)});
            }
        }
        // The folder may close now, whatever comes of its records.
        job.finds = {};
        guard.lock();
        if (--reading == 0)
            moved.notify_all();
        if (job.run != run)
            continue;
        read.emplace(job.number, std::move(done));
        handOn(guard);
    }
}

void DescriptionReaders::handOn(std::unique_lock<std::mutex> &guard) {
    // The thread handing on takes what the others read meanwhile, in its turn.
    if (handing)
        return;
    handing = true;
    bool any = false;
    for (auto next = read.find(handed); next != read.end(); next = read.find(handed)) {
        Read done = std::move(next->second);
        read.erase(next);
        const Out to = out;
        const std::stop_token of = runStop;
        guard.unlock();
        for (size_t i = 0; to && i < done.size() && !of.stop_requested(); ++i)
            to(std::move(done[i].record), std::move(done[i].made));
        guard.lock();
        ++handed;
        any = true;
    }
    handing = false;
    if (any)
        moved.notify_all();
}
