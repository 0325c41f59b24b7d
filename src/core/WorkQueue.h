#pragma once

// Jobs done in the order they were given on a thread of their own, while the thread that gave
// them goes on: on a machine with a second core, work the run needs later costs it almost
// nothing now. Each job has a number, by which its result is taken. A job not yet started when
// its result is asked for is done on the asking thread, which then never waits on a queue.
// The thread takes no signal: those go to the thread that owns what a signal must clean up.

#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace folioset::core {

template <typename Result> class WorkQueue {
  public:
    using Job = std::function<Result()>;

    WorkQueue() : thread_([this](const std::stop_token& stop) { work(stop); }) {}
    // The job under way finishes; the others are never done.
    ~WorkQueue() {
        thread_.request_stop();
        queued_.notify_all();
    }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues `job` as number `key`; a job of that number not yet taken is replaced.
    void submit(std::uint64_t key, Job job) {
        {
            const std::lock_guard lock(mutex_);
            slots_[key] = Slot{std::move(job), std::nullopt, false};
            queue_.push_back(key);
        }
        queued_.notify_one();
    }

    // The result of job `key`, waiting for it when it is under way; nothing when no such job was
    // submitted.
    std::optional<Result> take(std::uint64_t key) {
        std::unique_lock lock(mutex_);
        const auto slot = slots_.find(key);
        if (slot == slots_.end()) {
            return std::nullopt;
        }
        if (!slot->second.started) {
            Job job = std::move(slot->second.job);
            slots_.erase(slot);
            lock.unlock();
            return job();
        }
        finished_.wait(lock, [&] { return slots_.at(key).result.has_value(); });
        const auto done = slots_.find(key);
        Result result = std::move(*done->second.result);
        slots_.erase(done);
        return result;
    }

    // True when job `key` is done and its result waits to be taken.
    bool done(std::uint64_t key) {
        const std::lock_guard lock(mutex_);
        const auto slot = slots_.find(key);
        return slot != slots_.end() && slot->second.result.has_value();
    }

    // Forgets the jobs before `key` that nobody will ask for.
    void forgetBefore(std::uint64_t key) {
        std::vector<Slot> forgotten;
        {
            const std::lock_guard lock(mutex_);
            for (auto slot = slots_.begin(); slot != slots_.end() && slot->first < key;) {
                // One under way is left to finish; its result goes with the next call.
                if (slot->second.started && !slot->second.result) {
                    slot = std::next(slot);
                } else {
                    forgotten.push_back(std::move(slot->second));
                    slot = slots_.erase(slot);
                }
            }
        }
        // What they hold goes outside the lock.
    }

  private:
    struct Slot {
        Job job;
        std::optional<Result> result;
        bool started = false;
    };

    void work(const std::stop_token& stop) {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::unique_lock lock(mutex_);
        while (true) {
            queued_.wait(lock, stop, [&] { return !queue_.empty(); });
            if (stop.stop_requested()) {
                return;
            }
            const std::uint64_t key = queue_.front();
            queue_.pop_front();
            const auto slot = slots_.find(key);
            if (slot == slots_.end() || slot->second.started) {
                continue;
            }
            slot->second.started = true;
            Job job = std::move(slot->second.job);
            lock.unlock();
            std::optional<Result> result(job());
            job = nullptr;
            lock.lock();
            if (const auto done = slots_.find(key); done != slots_.end()) {
                done->second.result = std::move(result);
                finished_.notify_all();
                continue;
            }
            // Forgotten while under way: what it made goes outside the lock.
            lock.unlock();
            result.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::condition_variable finished_;
    std::map<std::uint64_t, Slot> slots_;
    std::deque<std::uint64_t> queue_;
    // Last, so that it stops before the rest goes.
    std::jthread thread_;
};

} // namespace folioset::core
