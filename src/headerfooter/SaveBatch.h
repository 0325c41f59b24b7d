#pragma once

#include "core/Error.h"

#include <map>

namespace folioset::headerfooter {

// Why the saves of one document did not all reach the disk.
struct DocumentSaveFailure {
    Error error;
    // Some of its saves were put in place before the one that failed.
    bool partlySaved = false;
};

// The saves of several documents made durable together. While it lives, a document's saves
// are written but not yet in place; commit() puts them in place in list order, durable, and
// startCommit() does so while the run goes on with later documents. Dropped without a commit, it
// removes what is pending and the documents stay as they were; what was handed to startCommit()
// is put in place first.
class SaveBatch {
  public:
    virtual ~SaveBatch() = default;
    // The saves from here on are those of the document at list position `position`.
    virtual void document(int position) = 0;
    // True when the batch holds as much as it may, or a failure waits to be reported.
    virtual bool due() = 0;
    // Every document saved since the last commit(), or since the last finishCommit() for those
    // handed to startCommit(), is durable, except those returned here.
    virtual std::map<int, DocumentSaveFailure> commit() = 0;
    // Hands the documents saved since the last commit to a commit that goes on beside the run;
    // finishCommit() must have been called for the one before. After a failure that stops the
    // run, what comes before it is committed at once.
    virtual void startCommit() = 0;
    // True when finishCommit() would not wait.
    virtual bool commitEnded() = 0;
    // Waits for the commit startCommit() began: every document handed to it is durable, except
    // those returned here.
    virtual std::map<int, DocumentSaveFailure> finishCommit() = 0;
};

} // namespace folioset::headerfooter
