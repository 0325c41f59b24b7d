#include "headerfooter/BatchApply.h"

#include "core/EndingSignals.h"
#include "docx/DurableReplace.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace folioset::headerfooter {

namespace {

void applyHeader(WordOperations& operations, const std::string& path,
                 const HeaderFooterSide& side) {
    switch (side.action) {
    case HeaderFooterAction::Append:
        operations.AppendToHeader(path, side.text);
        break;
    case HeaderFooterAction::Replace:
        operations.ReplaceHeader(path, side.text);
        break;
    case HeaderFooterAction::UseFromFile:
        operations.CopyHeaderFromFile(side.sourcePath);
        operations.PasteHeader(path);
        break;
    case HeaderFooterAction::None:
        break;
    }
}

void applyFooter(WordOperations& operations, const std::string& path,
                 const HeaderFooterSide& side) {
    switch (side.action) {
    case HeaderFooterAction::Append:
        operations.AppendToFooter(path, side.text);
        break;
    case HeaderFooterAction::Replace:
        operations.ReplaceFooter(path, side.text);
        break;
    case HeaderFooterAction::UseFromFile:
        operations.CopyFooterFromFile(side.sourcePath);
        operations.PasteFooter(path);
        break;
    case HeaderFooterAction::None:
        break;
    }
}

// Both sides of a document, written once: the header's save is held for the footer's step and
// the result written after it. When either side fails, nothing of the document is written, so
// a document never keeps one side without the other and a second run never adds a side twice.
void applyBothSides(WordOperations& operations, const std::string& path,
                    const std::vector<std::string>& next, const OptionsSource& options) {
    const HeaderFooterSide header = options.header();
    operations.holdDocument(path);
    operations.expectNextDocuments(next);
    try {
        applyHeader(operations, path, header);
        applyFooter(operations, path, options.footer());
    } catch (...) {
        operations.dropHeldDocument(path);
        throw;
    }
    operations.writeHeldDocument(path);
}

// For each document, whether it may be read before the documents before it are written: it is
// in the list once, under any of its names (a file is known by its device and inode, a name
// that cannot be looked up by itself).
std::vector<bool> readableAhead(const std::vector<std::string>& paths) {
    std::map<std::pair<dev_t, ino_t>, int> files;
    std::map<std::string, int> names;
    std::vector<std::optional<std::pair<dev_t, ino_t>>> keys;
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0) {
            keys.emplace_back(std::pair(status.st_dev, status.st_ino));
            ++files[*keys.back()];
        } else {
            keys.emplace_back();
            ++names[path];
        }
    }
    std::vector<bool> once;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        once.push_back(keys[i] ? files[*keys[i]] == 1 : names[paths[i]] == 1);
    }
    return once;
}

// The documents from `first` on that the engine may read while the current one is edited: as
// many as there are cores to read them (two at most, each held in memory until its turn),
// stopping at one that must wait for the documents before it.
std::vector<std::string> readAheadFrom(const std::vector<std::string>& paths,
                                       const std::vector<bool>& aheadOnce, std::size_t first) {
    static const std::size_t depth = std::thread::hardware_concurrency() >= 2 ? 2 : 1;
    std::vector<std::string> next;
    for (std::size_t i = first; i < paths.size() && i < first + depth && aheadOnce[i]; ++i) {
        next.push_back(paths[i]);
    }
    return next;
}

// Whatever way the run ends, nothing read ahead for it is kept for a later run.
class NothingAheadOnExit {
  public:
    explicit NothingAheadOnExit(WordOperations& operations) : operations_(operations) {}
    NothingAheadOnExit(const NothingAheadOnExit&) = delete;
    NothingAheadOnExit& operator=(const NothingAheadOnExit&) = delete;
    ~NothingAheadOnExit() { operations_.expectNextDocuments({}); }

  private:
    WordOperations& operations_;
};

// Whatever way the run ends, the window must not be left busy.
class IdleOnExit {
  public:
    explicit IdleOnExit(ApplyView& view) : view_(view) {}
    IdleOnExit(const IdleOnExit&) = delete;
    IdleOnExit& operator=(const IdleOnExit&) = delete;
    ~IdleOnExit() {
        view_.setMousePointer(kPointerDefault);
        view_.setProgressValue(0.0F);
    }

  private:
    ApplyView& view_;
};

// The saves of the run tell its view what the user should know about a document, whichever
// program shows the run; once the run ends, a save tells no view that is gone.
class SaveNotesToView {
  public:
    explicit SaveNotesToView(ApplyView& view) {
        docx::setSaveNoteSink([&view](const std::string& path, const std::string& note) {
            view.documentNote(path, note);
        });
    }
    SaveNotesToView(const SaveNotesToView&) = delete;
    SaveNotesToView& operator=(const SaveNotesToView&) = delete;
    ~SaveNotesToView() { docx::setSaveNoteSink(nullptr); }
};

} // namespace

float progressValue(int position, int count) {
    const double value =
        (static_cast<double>(position) + 1.0) / (static_cast<double>(count) + 1.0) * 100.0;
    return static_cast<float>(value);
}

namespace {

// "document 4" or "documents 4 to 8"; empty for none.
std::string documentRange(int first, int last) {
    if (first > last) {
        return {};
    }
    if (first == last) {
        return "document " + std::to_string(first);
    }
    return "documents " + std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

std::string describeStop(const ApplyResult& result) {
    const int at = result.stoppedAt;
    const int count = result.documents;
    std::string text =
        "The run stopped at document " + std::to_string(at) + " of " + std::to_string(count);
    std::string changed = documentRange(1, at - 1);
    std::string untouched = documentRange(at + 1, count);
    if (!changed.empty()) {
        changed += at - 1 == 1 ? " was changed" : " were changed";
    }
    if (!untouched.empty()) {
        untouched += count - at == 1 ? " was not touched" : " were not touched";
    }
    if (!changed.empty() && !untouched.empty()) {
        text += ": " + changed + ", " + untouched;
    } else if (!changed.empty() || !untouched.empty()) {
        text += ": " + changed + untouched;
    }
    text += '.';
    text += result.stoppedAfterHeader
                ? " Document " + std::to_string(at) + " got its header but not its footer."
                : " Document " + std::to_string(at) + " was not changed.";
    return text;
}

std::string asSentence(std::string text) {
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') {
        text += '.';
    }
    return text;
}

std::string describeFailure(const std::string& documentPath, const Error& error) {
    return asSentence(error.path() == documentPath ? error.what()
                                                   : documentPath + ": " + error.what());
}

namespace {

// The documents of a run whose edits are made but not yet reported, and what reports them
// once their batch has committed. While a batch commits beside the run, an interrupt waits until
// its documents are reported: a document is never left changed with nobody told.
class Reporter {
  public:
    Reporter(ApplyView& view, ApplyResult& result, SaveBatch* batch, bool keepGoing)
        : view_(view), result_(result), batch_(batch), keepGoing_(keepGoing) {}

    void edited(int position, const std::string& path) { waiting_.emplace_back(position, path); }

    // Commits the batch, the part committing beside the run included, and reports the waiting
    // documents in list order. Returns false when one of them failed and the run stops there.
    bool commit() {
        // The documents put in place are reported before an interrupt may end the run; not a
        // failure, which the window reports in a box that waits for the user.
        std::optional<core::DeferredEndingSignals> deferred(std::in_place);
        const std::map<int, DocumentSaveFailure> failures =
            batch_ != nullptr ? batch_->commit() : std::map<int, DocumentSaveFailure>{};
        handed_.insert(handed_.end(), waiting_.begin(), waiting_.end());
        waiting_.clear();
        return report(failures, deferred);
    }

    // Reports the documents committing beside the run, then hands the waiting ones to a commit
    // of their own while the run goes on. Returns false when one of them failed and the run
    // stops there.
    bool commitBehind() {
        if (batch_ == nullptr) {
            return commit();
        }
        if (!finishBehind()) {
            return false;
        }
        behind_.emplace();
        batch_->startCommit();
        handed_ = std::move(waiting_);
        waiting_.clear();
        return true;
    }

    // Between two documents: reports the documents committing beside the run once their commit
    // has ended, or at once, waiting for it, when an interrupt waits.
    bool poll() {
        if (handed_.empty() || (!batch_->commitEnded() && core::deferredEndingSignal.load() == 0)) {
            return true;
        }
        return finishBehind();
    }

  private:
    bool finishBehind() {
        if (handed_.empty()) {
            behind_.reset();
            return true;
        }
        std::optional<core::DeferredEndingSignals> deferred(std::in_place);
        const std::map<int, DocumentSaveFailure> failures = batch_->finishCommit();
        return report(failures, deferred);
    }

    // Reports the handed documents in list order; the deferred ending signals go before a
    // failure is reported, and once all are.
    bool report(const std::map<int, DocumentSaveFailure>& failures,
                std::optional<core::DeferredEndingSignals>& deferred) {
        const int count = result_.documents;
        const std::vector<std::pair<int, std::string>> handed = std::move(handed_);
        handed_.clear();
        for (const auto& [position, path] : handed) {
            const auto failed = failures.find(position);
            if (failed == failures.end()) {
                ++result_.succeeded;
                view_.documentDone(position, count, path);
                continue;
            }
            ++result_.failed;
            behind_.reset();
            deferred.reset();
            if (keepGoing_) {
                view_.reportFailure(path, failed->second.error, {});
                continue;
            }
            result_.outcome = ApplyOutcome::Stopped;
            result_.stoppedAt = position;
            result_.stoppedAfterHeader = failed->second.partlySaved;
            view_.reportFailure(path, failed->second.error, describeStop(result_));
            waiting_.clear();
            return false;
        }
        behind_.reset();
        return true;
    }

    ApplyView& view_;
    ApplyResult& result_;
    SaveBatch* batch_;
    bool keepGoing_;
    // Edited since the last commit, and handed to the commit beside the run.
    std::vector<std::pair<int, std::string>> waiting_;
    std::vector<std::pair<int, std::string>> handed_;
    // Held while documents are handed and not yet reported.
    std::optional<core::DeferredEndingSignals> behind_;
};

} // namespace

ApplyResult BatchApply(WordOperations& operations, const DocumentList& documents,
                       const OptionsSource& options, ApplyView& view, ApplyRunOptions runOptions) {
    ApplyResult result;
    view.setMousePointer(kPointerHourglass);
    IdleOnExit idleOnExit(view);
    const NothingAheadOnExit nothingAhead(operations);

    std::vector<std::string> paths;
    for (int position = 1; position <= documents.count(); ++position) {
        paths.push_back(documents.itemText(position));
    }
    if (operations.CheckWordOpen(paths)) {
        result.outcome = ApplyOutcome::Declined;
        return result;
    }
    const int count = documents.count();
    const std::vector<bool> aheadOnce = readableAhead(paths);
    if (count < 1) {
        view.showMessage(kNoFilesMessage);
        result.outcome = ApplyOutcome::NoFiles;
        return result;
    }

    result.documents = count;
    const SaveNotesToView notes(view);
    // Whatever way the run ends, what is not committed is removed with the batch.
    const std::unique_ptr<SaveBatch> batch = operations.batchSaves(!runOptions.keepGoing);
    Reporter reporter(view, result, batch.get(), runOptions.keepGoing);
    for (int position = 1; position <= count; ++position) {
        view.setProgressValue(progressValue(position, count));
        view.setMousePointer(kPointerHourglass);
        const std::string path = documents.itemText(position);
        view.setMousePointer(kPointerHourglass);
        view.documentStarting(position, count, path);
        if (batch) {
            batch->document(position);
        }
        std::optional<Error> failure;
        try {
            applyBothSides(operations, path,
                           readAheadFrom(paths, aheadOnce, static_cast<std::size_t>(position)),
                           options);
        } catch (const Error& error) {
            failure = error;
        } catch (const std::exception& error) {
            // Not a fault the engine foresaw, but still this document's failure to report.
            failure = Error(path, error.what());
        }
        if (!failure) {
            reporter.edited(position, path);
            if ((!batch || batch->due()) && !reporter.commitBehind()) {
                return result;
            }
        } else {
            // The documents before it are reported first, when the batch commits.
            if (!reporter.commit()) {
                return result;
            }
            ++result.failed;
            if (runOptions.keepGoing) {
                view.reportFailure(path, *failure, {});
            } else {
                result.outcome = ApplyOutcome::Stopped;
                result.stoppedAt = position;
                view.reportFailure(path, *failure, describeStop(result));
                return result;
            }
        }
        if (!reporter.poll()) {
            return result;
        }
        view.setMousePointer(kPointerHourglass);
    }
    if (!reporter.commit()) {
        return result;
    }

    result.outcome = ApplyOutcome::Finished;
    if (result.failed == 0) {
        view.showMessage(kDoneMessage);
    }
    return result;
}

} // namespace folioset::headerfooter
