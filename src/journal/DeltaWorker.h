#pragma once

// Works out ways back on a thread of its own, while the run edits its next documents: on a
// machine with a second core, the journal then costs a run almost nothing. Jobs are numbered by
// their replacement's serial.

#include "core/Error.h"
#include "core/WorkQueue.h"
#include "journal/RunFile.h"

#include <optional>
#include <string>

namespace folioset::journal {

// One document's way back: its record, its delta, or why it could not be kept.
struct Kept {
    JournalEntry entry;
    std::string delta;
    std::optional<Error> error;
};

using DeltaWorker = core::WorkQueue<Kept>;

} // namespace folioset::journal
