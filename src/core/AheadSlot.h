#pragma once

// One job done ahead of its turn on a thread of its own, and its result kept for whoever asks for
// that job by name: a run's next document, read or loaded while the current one is edited. One
// thread serves the slot for its whole life, one job at a time; a result nobody takes is handed
// to `discard` (outside the lock) when another job starts or the slot is dropped.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace folioset::core {

template <typename Result> class AheadSlot {
  public:
    using Job = std::function<std::optional<Result>()>;

    explicit AheadSlot(std::function<void(Result&)> discard = {})
        : discard_(std::move(discard)), thread_([this] { work(); }) {}

    // Waits for a job still under way, discards what was not taken, and ends the thread.
    ~AheadSlot() {
        drop();
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    AheadSlot(const AheadSlot&) = delete;
    AheadSlot& operator=(const AheadSlot&) = delete;

    // Starts `job` under `name`; what the slot held before is discarded. The job must not throw:
    // a job that fails gives nothing, and the caller's own turn says why.
    void start(const std::string& name, Job job) {
        drop();
        {
            const std::lock_guard lock(mutex_);
            name_ = name;
            job_ = std::move(job);
            busy_ = true;
        }
        wake_.notify_all();
    }

    // Waits for the job; its result when it was started under `name`, now the caller's. None
    // when another job was started (its result discarded) or the job gave nothing.
    std::optional<Result> take(const std::string& name) {
        std::optional<Result> result;
        {
            std::unique_lock lock = idle();
            if (name == name_) {
                result = std::move(result_);
                result_.reset();
                name_.clear();
            }
        }
        if (!result) {
            drop();
        }
        return result;
    }

    // Waits for the job and discards its result.
    void drop() {
        std::optional<Result> result;
        {
            std::unique_lock lock = idle();
            result = std::move(result_);
            result_.reset();
            name_.clear();
        }
        if (result && discard_) {
            discard_(*result);
        }
    }

    // The name of the job under way or whose result is held; empty when none.
    std::string name() {
        const std::lock_guard lock(mutex_);
        return name_;
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || busy_; });
            if (stopping_) {
                return;
            }
            const Job job = std::move(job_);
            job_ = nullptr;
            lock.unlock();
            std::optional<Result> result = job();
            lock.lock();
            result_ = std::move(result);
            busy_ = false;
            wake_.notify_all();
        }
    }

    // Returns once no job is under way, with the lock held.
    std::unique_lock<std::mutex> idle() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !busy_; });
        return lock;
    }

    std::function<void(Result&)> discard_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    Job job_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<Result> result_;
    // Last: started once every member it reads is made.
    std::thread thread_;
};

} // namespace folioset::core
