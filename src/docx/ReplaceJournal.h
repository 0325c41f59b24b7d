#pragma once

// The way back from a replace. A run that keeps a journal registers it here; every durable
// replace of the process then writes, before the file is replaced, what puts back the file's
// present content, and flushes it together with the new content. A file is never replaced
// while the way back to its old content is not on disk.

#include "core/Error.h"

#include <optional>
#include <vector>

namespace folioset::docx {

class PendingReplace;

class ReplaceJournal {
  public:
    virtual ~ReplaceJournal() = default;
    // Told as soon as a replacement joins a save group, while the file still holds its old
    // content: the journal may start on its way back then, beside the run's next edits.
    virtual void prepare(const PendingReplace& /*replacement*/) {}
    // Writes, for each of `replacements`, what puts back the content its file has now. The
    // result has one entry per replacement: an Error fails that replacement (its file is left
    // as it is). May raise Error, which fails them all.
    virtual std::vector<std::optional<Error>>
    write(const std::vector<const PendingReplace*>& replacements) = 0;
    // Makes what write() wrote durable; raises Error when it cannot, which fails them all.
    virtual void flush() = 0;
};

// The journal every replace writes to from now on, or none (null). Not owned.
void setReplaceJournal(ReplaceJournal* journal) noexcept;
ReplaceJournal* replaceJournal() noexcept;

} // namespace folioset::docx
