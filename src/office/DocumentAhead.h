#pragma once

// The next document of a run, loaded by a second office while the run edits and stores the
// current one in the first: a document's load and the previous one's store then take their time
// side by side. Loading only reads (from a private copy, as every load does), so a run that stops
// before the document leaves it as it was; what nobody takes is closed unstored.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "office/HeldOfficeDocuments.h"

namespace folioset::office {

class OfficeSession;

// One thread loads, for the object's whole life: an office started from it dies with the thread
// that started it (the parent-death signal follows the thread), so the thread must outlive the
// offices it may start. Destroy the offices first, after drop().
class DocumentAhead {
  public:
    DocumentAhead();
    // Waits for a loading still under way, closes what was not taken, and ends the thread.
    ~DocumentAhead();
    DocumentAhead(const DocumentAhead&) = delete;
    DocumentAhead& operator=(const DocumentAhead&) = delete;

    // Starts loading `path` into `session`, which nothing else uses until the document is taken
    // or dropped, and checks it as an edit would (loadChecked).
    void load(const std::string& path, std::shared_ptr<OfficeSession> session);
    // Waits for the loading; the document loaded for `path`, which the caller now owns. None
    // when another path was loaded (closed now), or the loading failed: the run's own open of
    // the document then says why.
    std::optional<KeptOfficeDocument> take(const std::string& path);
    // Waits for the loading and closes what it loaded.
    void drop();

  private:
    void work();
    // Returns once no loading is under way, with the lock held.
    std::unique_lock<std::mutex> idle();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string path_;
    std::shared_ptr<OfficeSession> session_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<KeptOfficeDocument> loaded_;
    std::thread thread_;
};

} // namespace folioset::office
