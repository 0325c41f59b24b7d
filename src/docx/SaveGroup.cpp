#include "docx/SaveGroup.h"

#include "docx/ReplaceJournal.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::docx {

namespace {

std::atomic<SaveGroup*> open{nullptr};
// The open group on the thread that made it, the only one that saves into it or settles it:
// other threads (those that read documents ahead) never touch the group, which may be going
// while they work.
thread_local SaveGroup* made = nullptr;

// Runs `job(0)` to `job(count - 1)` on up to `threads` threads, this one included. Each job is
// a wait on the disk, so the threads are there to overlap the waits, not to share a CPU.
void runOverlapped(std::size_t count, int threads, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            job(i);
        }
    };
    // Signals go to the thread that owns the slots, never to a helper.
    const auto help = [&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        work();
    };
    const std::size_t helpers =
        std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.emplace_back(help);
    }
    work();
}

} // namespace

SaveGroup::SaveGroup(bool stopAtFailure, SaveGroupLimits limits)
    : stopAtFailure_(stopAtFailure), limits_(limits) {
    SaveGroup* none = nullptr;
    if (!open.compare_exchange_strong(none, this)) {
        throw std::logic_error("a save group is already open");
    }
    made = this;
}

SaveGroup::~SaveGroup() {
    // A commit handed over has written its way back: it ends as it would have, whatever ends
    // the group.
    try {
        landCommit();
    } catch (...) {
        // Nothing a group that goes can say; its documents are each whole, old or new.
    }
    made = nullptr;
    open = nullptr;
}

SaveGroup* SaveGroup::current() noexcept {
    return made;
}

bool SaveGroup::due() {
    land(writing_.size());
    return pending() >= limits_.replacements || pendingBytes_ >= limits_.bytes ||
           !failures_.empty();
}

void SaveGroup::add(PendingReplace replacement) {
    // A second save of one file in a group goes on from the first one's result, and the
    // replacements keep the order of their saves.
    settle(replacement.path());
    land(0);
    join(tag_, std::move(replacement));
}

void SaveGroup::join(int tag, PendingReplace replacement) {
    if (stopped_ || refusing_ || failures_.contains(tag)) {
        // The run stops, or this document already failed: dropping the replacement removes it.
        return;
    }
    pendingBytes_ += replacement.bytes();
    pending_.push_back(Item{tag, std::move(replacement)});
    if (ReplaceJournal* journal = replaceJournal()) {
        journal->prepare(pending_.back().replacement);
    }
}

void SaveGroup::addLater(const std::string& path, std::function<PendingReplace()> write, int lane) {
    settle(path);
    if (stopped_ || refusing_ || failures_.contains(tag_)) {
        return;
    }
    // Each write under way holds its document in memory.
    constexpr std::size_t kWritesUnderWay = 2;
    land(kWritesUnderWay - 1);
    Writing entry{tag_, lane, ++jobs_, std::nullopt};
    if (struct stat file{}; stat(path.c_str(), &file) == 0) {
        entry.file = std::pair(file.st_dev, file.st_ino);
    }
    // A lane's thread is made at its first write.
    writers_.try_emplace(lane).first->second.submit(entry.job, [write = std::move(write), path] {
        Written written;
        try {
            written.replacement.emplace(write());
        } catch (const Error& error) {
            written.error = error;
        } catch (const std::exception& error) {
            written.error = Error(path, error.what());
        }
        return written;
    });
    writing_.push_back(entry);
}

void SaveGroup::land(std::size_t underWay) {
    while (writing_.size() > underWay ||
           (!writing_.empty() && writers_.at(writing_.front().lane).done(writing_.front().job))) {
        const Writing entry = writing_.front();
        writing_.pop_front();
        // Waits for it, or writes it here when it was not started yet.
        std::optional<Written> written = writers_.at(entry.lane).take(entry.job);
        if (!written) {
            continue;
        }
        if (written->error) {
            // Not a stop: the replacements before it are still put in place at the commit.
            failures_.try_emplace(entry.tag,
                                  SaveFailure{*written->error, saved_.contains(entry.tag)});
            refusing_ = refusing_ || stopAtFailure_;
        } else if (written->replacement) {
            join(entry.tag, std::move(*written->replacement));
        }
    }
}

void SaveGroup::settle(const std::string& path) {
    if (pending_.empty() && writing_.empty() && !inFlight_) {
        return;
    }
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        return;
    }
    if (inFlight_ && std::find(inFlight_->files.begin(), inFlight_->files.end(),
                               std::pair(file.st_dev, file.st_ino)) != inFlight_->files.end()) {
        landCommit();
    }
    const bool beingWritten = std::any_of(writing_.begin(), writing_.end(), [&](const Writing& w) {
        return !w.file || *w.file == std::pair(file.st_dev, file.st_ino);
    });
    if (beingWritten) {
        land(0);
    }
    const bool held = std::any_of(pending_.begin(), pending_.end(), [&](const Item& item) {
        return item.replacement.replaces(file);
    });
    if (held) {
        commitPending();
    }
}

void SaveGroup::keepWayBack(ReplaceJournal& journal, const std::vector<Item>& items,
                            std::vector<std::optional<Error>>& errors) {
    std::vector<const PendingReplace*> kept;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!stopped_ && !failures_.contains(items[i].tag)) {
            kept.push_back(&items[i].replacement);
            positions.push_back(i);
        }
    }
    if (kept.empty()) {
        return;
    }
    try {
        const std::vector<std::optional<Error>> written = journal.write(kept);
        for (std::size_t k = 0; k < written.size() && k < positions.size(); ++k) {
            errors[positions[k]] = written[k];
        }
    } catch (const Error& error) {
        for (const std::size_t position : positions) {
            errors[position] = error;
        }
    }
}

SaveGroup::Batch SaveGroup::takeBatch() {
    land(0);
    Batch batch;
    for (Item& item : pending_) {
        // After a stop, or for a document that already failed, the replacement is dropped,
        // which removes it.
        if (!stopped_ && !failures_.contains(item.tag)) {
            batch.items.push_back(std::move(item));
        }
    }
    pending_.clear();
    pendingBytes_ = 0;
    batch.flushErrors.resize(batch.items.size());
    batch.journal = replaceJournal();
    if (batch.journal != nullptr) {
        keepWayBack(*batch.journal, batch.items, batch.flushErrors);
    }
    return batch;
}

SaveGroup::Landed SaveGroup::commitBatch(Batch batch) const {
    Landed landed;
    std::vector<Item>& items = batch.items;
    std::vector<std::optional<Error>>& flushErrors = batch.flushErrors;
    ReplaceJournal* journal = batch.journal;
    // The journal's flush waits alongside the documents', not after them.
    std::optional<Error> journalError;
    const std::size_t flushes = items.size() + (journal != nullptr ? 1 : 0);
    runOverlapped(flushes, limits_.flushThreads, [&](std::size_t i) {
        std::optional<Error>& error = i < items.size() ? flushErrors[i] : journalError;
        try {
            if (i < items.size()) {
                items[i].replacement.flush();
            } else {
                journal->flush();
            }
        } catch (const Error& failure) {
            error = failure;
        } catch (const std::exception& failure) {
            error = Error(i < items.size() ? items[i].replacement.path() : std::string(),
                          failure.what());
        }
    });
    if (journalError) {
        for (std::optional<Error>& error : flushErrors) {
            error = error ? error : journalError;
        }
    }

    const auto fail = [&](int tag, const Error& error) {
        landed.failures.try_emplace(tag, SaveFailure{error, landed.saved.contains(tag)});
        landed.stopped = landed.stopped || stopAtFailure_;
    };
    // In the order of the saves, so that a run stopped by one failure has put in place exactly
    // the documents before it.
    std::vector<std::string> folders;
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (landed.stopped || landed.failures.contains(item.tag)) {
            continue;
        }
        if (flushErrors[i]) {
            fail(item.tag, *flushErrors[i]);
            continue;
        }
        try {
            item.replacement.putInPlace();
        } catch (const Error& error) {
            fail(item.tag, error);
            continue;
        }
        landed.saved[item.tag] = true;
        placed.push_back(i);
        if (std::find(folders.begin(), folders.end(), item.replacement.folder()) == folders.end()) {
            folders.push_back(item.replacement.folder());
        }
    }
    std::vector<int> folderErrors(folders.size(), 0);
    runOverlapped(folders.size(), limits_.flushThreads,
                  [&](std::size_t i) { folderErrors[i] = flushFolder(folders[i]); });
    for (const std::size_t i : placed) {
        const auto folder =
            std::find(folders.begin(), folders.end(), items[i].replacement.folder());
        landed.notes.emplace_back(i,
                                  folderErrors[static_cast<std::size_t>(folder - folders.begin())]);
    }
    // What was not put in place goes with the items, its temporary files removed, once the
    // group's own thread has given their notes.
    landed.items = std::move(items);
    return landed;
}

void SaveGroup::absorb(Landed landed, std::map<int, SaveFailure>& failures) {
    for (auto& [tag, failure] : landed.failures) {
        // Or a save of it was put in place by an earlier commit.
        failure.partlySaved = failure.partlySaved || saved_.contains(tag);
        failures.try_emplace(tag, std::move(failure));
    }
    saved_.merge(landed.saved);
    stopped_ = stopped_ || landed.stopped;
    for (const auto& [index, folderError] : landed.notes) {
        landed.items[index].replacement.reportNotes(folderError);
    }
}

void SaveGroup::commitPending() {
    landCommit();
    absorb(commitBatch(takeBatch()), failures_);
}

void SaveGroup::startCommit() {
    landCommit();
    Batch batch = takeBatch();
    // What failed so far, the writes just landed included, belongs to the documents handed
    // over now.
    handedFailures_.merge(failures_);
    failures_.clear();
    if (batch.items.empty()) {
        return;
    }
    if (stopped_ || refusing_) {
        // The run stops at a failure: what comes before it is put in place now, as commit()
        // would.
        absorb(commitBatch(std::move(batch)), handedFailures_);
        return;
    }
    InFlight inFlight{++jobs_, {}};
    for (const Item& item : batch.items) {
        if (const auto file = item.replacement.replacedFile()) {
            inFlight.files.push_back(*file);
        }
    }
    if (!committer_) {
        committer_ = std::make_unique<core::WorkQueue<Landed>>();
    }
    auto handed = std::make_shared<Batch>(std::move(batch));
    committer_->submit(inFlight.job, [this, handed] { return commitBatch(std::move(*handed)); });
    inFlight_ = std::move(inFlight);
}

bool SaveGroup::commitEnded() {
    return !inFlight_ || committer_->done(inFlight_->job);
}

void SaveGroup::landCommit() {
    if (!inFlight_) {
        return;
    }
    const std::uint64_t job = inFlight_->job;
    inFlight_.reset();
    // Done here when its thread had not started it.
    if (std::optional<Landed> landed = committer_->take(job)) {
        absorb(std::move(*landed), handedFailures_);
    }
}

std::map<int, SaveFailure> SaveGroup::finishCommit() {
    landCommit();
    return std::exchange(handedFailures_, {});
}

std::map<int, SaveFailure> SaveGroup::commit() {
    commitPending();
    std::map<int, SaveFailure> failures = finishCommit();
    for (auto& [tag, failure] : failures_) {
        failures.try_emplace(tag, std::move(failure));
    }
    failures_.clear();
    saved_.clear();
    stopped_ = false;
    refusing_ = false;
    return failures;
}

void settlePendingSave(const std::string& path) {
    // Another thread reads a document ahead of its turn only when no save of the run is pending
    // for it, and the document's own turn checks that it is still the version read.
    if (SaveGroup* group = SaveGroup::current()) {
        group->settle(path);
    }
}

} // namespace folioset::docx
