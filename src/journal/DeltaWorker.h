#pragma once

// Works out ways back on a thread of its own, while the run edits its next documents: on a
// machine with a second core, the journal then costs a run almost nothing. A result not yet
// started when it is asked for is worked out on the asking thread.

#include "core/Error.h"
#include "journal/RunFile.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace folioset::journal {

// One document's way back: its record, its delta, or why it could not be kept.
struct Kept {
    JournalEntry entry;
    std::string delta;
    std::optional<Error> error;
};

class DeltaWorker {
  public:
    DeltaWorker();
    ~DeltaWorker();
    DeltaWorker(const DeltaWorker&) = delete;
    DeltaWorker& operator=(const DeltaWorker&) = delete;

    void submit(std::uint64_t serial, std::function<Kept()> job);
    // The result of the job `serial`, waiting for it when it is under way; nothing when no such
    // job was submitted.
    std::optional<Kept> take(std::uint64_t serial);
    // Forgets the jobs before `serial` that nobody will ask for (their documents failed).
    void forgetBefore(std::uint64_t serial);

  private:
    struct Slot {
        std::function<Kept()> job;
        std::optional<Kept> result;
        bool started = false;
    };

    void work(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::condition_variable finished_;
    std::map<std::uint64_t, Slot> slots_;
    std::deque<std::uint64_t> queue_;
    // Last, so that it stops before the rest goes.
    std::jthread thread_;
};

} // namespace folioset::journal
