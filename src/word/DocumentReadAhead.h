#pragma once

// The next .docx of a run, read on a thread of its own while the run edits and writes the
// current one: its package opened, its settings and first section read, and the parts its save
// will copy as stored checked, the work an edit does before it changes anything. Reading changes
// nothing on disk, so a run that stops before the document leaves it as it was, and what nobody
// takes is dropped.

#include <optional>
#include <string>

#include "core/AheadSlot.h"
#include "word/StoryEditor.h"

namespace folioset::word {

class DocumentReadAhead {
  public:
    // Starts reading `path`; what was read before and not taken is dropped.
    void read(const std::string& path);
    // Waits for the reading; the document read for `path`, now the caller's. None when another
    // path was read, the reading failed (the run's own open then says why), or the file is no
    // longer the version read: another program saved it since, and it is read again.
    std::optional<EditedDocument> take(const std::string& path);
    // Waits for the reading and drops what it read.
    void drop() { slot_.drop(); }
    // The document read or being read, until it is taken or dropped; empty when none.
    std::string path() { return slot_.name(); }

  private:
    core::AheadSlot<EditedDocument> slot_;
};

} // namespace folioset::word
