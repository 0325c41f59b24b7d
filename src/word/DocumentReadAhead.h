#pragma once

// The next .docx of a run, read on a thread of its own while the run edits and writes the
// current one: its package opened, its settings and first section read, the work an edit does
// before it changes anything. Reading changes nothing on disk, so a run that stops before the
// document leaves it as it was, and what nobody takes is dropped.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "word/StoryEditor.h"

namespace folioset::word {

class DocumentReadAhead {
  public:
    DocumentReadAhead();
    // Waits for a reading still under way and ends the thread.
    ~DocumentReadAhead();
    DocumentReadAhead(const DocumentReadAhead&) = delete;
    DocumentReadAhead& operator=(const DocumentReadAhead&) = delete;

    // Starts reading `path`; what was read before and not taken is dropped.
    void read(const std::string& path);
    // Waits for the reading; the document read for `path`, now the caller's. None when another
    // path was read, the reading failed (the run's own open then says why), or the file is no
    // longer the version read: another program saved it since, and it is read again.
    std::optional<EditedDocument> take(const std::string& path);
    // Waits for the reading and drops what it read.
    void drop();
    // The document read or being read, until it is taken or dropped; empty when none.
    std::string path();

  private:
    void work();
    // Returns once no reading is under way, with the lock held.
    std::unique_lock<std::mutex> idle();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string path_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<EditedDocument> read_;
    std::thread thread_;
};

} // namespace folioset::word
