#pragma once

// The next document of a run, loaded by a second office while the run edits and stores the
// current one in the first: a document's load and the previous one's store then take their time
// side by side. Loading only reads (from a private copy, as every load does), so a run that stops
// before the document leaves it as it was; what nobody takes is closed unstored.

#include <memory>
#include <optional>
#include <string>

#include "core/AheadSlot.h"
#include "office/HeldOfficeDocuments.h"

namespace folioset::office {

class OfficeSession;

// One thread loads, for the object's whole life: an office started from it dies with the thread
// that started it (the parent-death signal follows the thread), so the thread must outlive the
// offices it may start. Destroy the offices first, after drop().
class DocumentAhead {
  public:
    DocumentAhead();

    // Starts loading `path` into `session`, which nothing else uses until the document is taken
    // or dropped, and checks it as an edit would (loadChecked).
    void load(const std::string& path, const std::shared_ptr<OfficeSession>& session);
    // Waits for the loading; the document loaded for `path`, which the caller now owns. None
    // when another path was loaded (closed now), or the loading failed: the run's own open of
    // the document then says why.
    std::optional<KeptOfficeDocument> take(const std::string& path) { return slot_.take(path); }
    // Waits for the loading and closes what it loaded.
    void drop() { slot_.drop(); }

  private:
    core::AheadSlot<KeptOfficeDocument> slot_;
};

} // namespace folioset::office
