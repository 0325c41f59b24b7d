#pragma once

// Putting back the documents of a run, byte for byte. A document is put back only while it
// still holds exactly what the run left in it; one that was changed, moved or deleted since is
// left as it is. A document that already holds its old content counts as put back, so an undo
// that was interrupted can simply be run again.

#include <functional>
#include <string>

namespace folioset::journal {

enum class UndoOutcome {
    Restored,
    // It already held the content it had before the run.
    AlreadyBack,
    LeftAlone,
};

struct UndoStep {
    std::string path;
    UndoOutcome outcome = UndoOutcome::Restored;
    // For LeftAlone: why, one sentence without the path.
    std::string reason;
};

struct UndoResult {
    std::string run;
    int documents = 0;
    int restored = 0;
    int alreadyBack = 0;
    int leftAlone = 0;
};

// Undoes the run `name`, or the newest run not yet undone when `name` is empty, putting its
// documents back in the reverse order of the run (a document edited twice gets its first old
// content back). `report` hears of every document as it is done: step, position and count.
// Raises Error when there is no such run, or another process holds it.
UndoResult undoRun(const std::string& stateFolder, const std::string& name,
                   const std::function<void(const UndoStep&, int, int)>& report);

} // namespace folioset::journal
