#pragma once

#include "core/Error.h"
#include "core/Pointer.h"
#include "headerfooter/HeaderFooterOptions.h"
#include "headerfooter/WordOperations.h"

#include <string>

namespace folioset::headerfooter {

inline constexpr const char* kDoneMessage = "Done.";
inline constexpr const char* kNoFilesMessage = "No files added.";

// The document list as the run reads it: the item count and the text of item 1 to count().
class DocumentList {
  public:
    virtual ~DocumentList() = default;
    virtual int count() const = 0;
    virtual std::string itemText(int position) const = 0;
};

// Derives each side anew from the option controls; asked once per document, header first.
class OptionsSource {
  public:
    virtual ~OptionsSource() = default;
    virtual HeaderFooterSide header() const = 0;
    virtual HeaderFooterSide footer() const = 0;
};

// Options fixed for the whole run, as the command line gives them.
class FixedOptions : public OptionsSource {
  public:
    explicit FixedOptions(HeaderFooterOptions options) : options_(std::move(options)) {}
    HeaderFooterSide header() const override { return options_.header; }
    HeaderFooterSide footer() const override { return options_.footer; }

  private:
    HeaderFooterOptions options_;
};

// What the run shows: the window pointer, the progress value (0 to 100), modal messages with
// an OK button, and a document that failed.
class ApplyView {
  public:
    virtual ~ApplyView() = default;
    virtual void setMousePointer(int pointer) = 0;
    virtual void setProgressValue(float value) = 0;
    virtual void showMessage(const std::string& text) = 0;
    // `documentPath` is the listed document; `error` names the file it concerns, which may be
    // the source document of a copy. `stopped` says what the run had done when it stopped
    // there (describeStop), or is empty when the run goes on.
    virtual void reportFailure(const std::string& documentPath, const Error& error,
                               const std::string& stopped) = 0;
    // Told before the work on each document; the window has no use for it.
    virtual void documentStarting(int /*position*/, int /*count*/, const std::string& /*path*/) {}
    // Told, in list order, once a document's edit is durable on disk.
    virtual void documentDone(int /*position*/, int /*count*/, const std::string& /*path*/) {}
    // What the user should know about a document that was saved, in one sentence: its owner
    // changed, its other hard-linked names keep the old content, its folder could not be
    // flushed. Told as its save is put in place, before the document is done.
    virtual void documentNote(const std::string& path, const std::string& note) = 0;
};

struct ApplyRunOptions {
    // Report a failed document and go on with the next one, instead of stopping there.
    bool keepGoing = false;
};

enum class ApplyOutcome {
    // The user chose not to proceed while a word processor was running.
    Declined,
    NoFiles,
    // Every document was visited (some may have failed when going on after failures).
    Finished,
    // A document failed and the run stopped there.
    Stopped,
};

struct ApplyResult {
    ApplyOutcome outcome = ApplyOutcome::Finished;
    int documents = 0;
    int succeeded = 0;
    int failed = 0;
    // When stopped: the position of the failed document, and whether some of its saves were
    // already in place when it failed (only a word processor that cannot hold a document's
    // first save for its second writes them apart).
    int stoppedAt = 0;
    bool stoppedAfterHeader = false;
};

// The Apply run over every listed document in list order: the word processor question first,
// then for each document its progress value, the header side, the footer side; "Done." when
// every document succeeded. Saves are made durable in batches (WordOperations::batchSaves): a
// document counts as done, and a failure to put it in place counts as its failure, when its
// batch commits; "Done." waits for the last commit. What a save has to tell about its document
// (docx::setSaveNoteSink) goes to the view's documentNote while the run lasts. Pointer and
// progress are back at 0 when it returns.
ApplyResult BatchApply(WordOperations& operations, const DocumentList& documents,
                       const OptionsSource& options, ApplyView& view,
                       ApplyRunOptions runOptions = {});

// The progress value set before document `position` of `count`.
float progressValue(int position, int count);

// Every message is made of sentences, also one that a library wrote without a full stop: `text`
// with a full stop when it ends without one.
std::string asSentence(std::string text);

// One line naming the document and what went wrong, for a failure the run reports.
std::string describeFailure(const std::string& documentPath, const Error& error);

// For a stopped run, which documents were changed and which were not touched, so that nobody
// applies the same text twice to the documents already done: "The run stopped at document 3 of
// 8: documents 1 to 2 were changed, 4 to 8 were not touched."
std::string describeStop(const ApplyResult& result);

} // namespace folioset::headerfooter
