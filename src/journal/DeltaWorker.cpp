/*
 * Runs numbered jobs on one background thread. submit stores a job in a slot keyed by its serial
 * and queues the serial; the worker takes serials in order, marks the slot started, runs the job
 * outside the lock and stores its result there. take either runs a job the worker has not reached
 * on the caller's own thread, or waits for the worker's result. All slots and the queue are
 * guarded by mutex_: queued_ wakes the worker and finished_ wakes the takers.
 */
#include "journal/DeltaWorker.h"

#include <csignal>
#include <utility>

#include <pthread.h>

namespace folioset::journal {

DeltaWorker::DeltaWorker() : thread_([this](const std::stop_token& stop) { work(stop); }) {}

DeltaWorker::~DeltaWorker() {
    // The stop is only seen while the worker waits, so a job under way runs to its end before the
    // thread is joined.
    thread_.request_stop();
    queued_.notify_all();
}

void DeltaWorker::submit(std::uint64_t serial, std::function<Kept()> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A serial submitted again replaces its slot and is queued twice; the later queue entry is
        // skipped once the slot is started or gone.
        slots_[serial] = Slot{std::move(job), std::nullopt, false};
        queue_.push_back(serial);
    }
    queued_.notify_one();
}

std::optional<Kept> DeltaWorker::take(std::uint64_t serial) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto slot = slots_.find(serial);
    if (slot == slots_.end()) {
        return std::nullopt;
    }
    // Not reached yet: the caller runs the job itself rather than wait for the queue. Erasing the
    // slot makes the worker skip this serial when it comes to it.
    if (!slot->second.started) {
        std::function<Kept()> job = std::move(slot->second.job);
        slots_.erase(slot);
        lock.unlock();
        return job();
    }
    // Started: the slot stays, because forgetBefore leaves a job under way, until the worker
    // stores the result.
    finished_.wait(lock, [&] { return slots_.at(serial).result.has_value(); });
    const auto done = slots_.find(serial);
    Kept kept = std::move(*done->second.result);
    slots_.erase(done);
    return kept;
}

void DeltaWorker::forgetBefore(std::uint64_t serial) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // slots_ is ordered by serial, so the loop ends at the first serial at or above `serial`.
    for (auto slot = slots_.begin(); slot != slots_.end() && slot->first < serial;) {
        // One under way is left to finish; its result goes with the next call.
        const bool underWay = slot->second.started && !slot->second.result;
        slot = underWay ? std::next(slot) : slots_.erase(slot);
    }
}

void DeltaWorker::work(const std::stop_token& stop) {
    // Signals go to the thread that owns the save's temporary files, never to this one.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        // Wakes on a queued serial or a stop. On a stop, queued jobs are left unstarted, so a
        // later take runs them on the caller's thread.
        queued_.wait(lock, stop, [&] { return !queue_.empty(); });
        if (stop.stop_requested()) {
            return;
        }
        const std::uint64_t serial = queue_.front();
        queue_.pop_front();
        const auto slot = slots_.find(serial);
        // Gone means take already ran it or forgetBefore dropped it.
        if (slot == slots_.end() || slot->second.started) {
            continue;
        }
        slot->second.started = true;
        std::function<Kept()> job = std::move(slot->second.job);
        // Unlocked while the job runs, so submit and take are not held up.
        lock.unlock();
        Kept kept = job();
        lock.lock();
        if (const auto done = slots_.find(serial); done != slots_.end()) {
            done->second.result = std::move(kept);
        }
        // All waiters are woken because each take waits for its own serial.
        finished_.notify_all();
    }
}

} // namespace folioset::journal
