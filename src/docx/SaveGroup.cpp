#include "docx/SaveGroup.h"

#include "docx/ReplaceJournal.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::docx {

namespace {

std::atomic<SaveGroup*> open{nullptr};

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
    : stopAtFailure_(stopAtFailure), limits_(limits), owner_(std::this_thread::get_id()) {
    SaveGroup* none = nullptr;
    if (!open.compare_exchange_strong(none, this)) {
        throw std::logic_error("a save group is already open");
    }
}

SaveGroup::~SaveGroup() {
    open = nullptr;
}

SaveGroup* SaveGroup::current() noexcept {
    return open;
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
            // Not fail(): the replacements before it are still put in place at the commit.
            failures_.try_emplace(entry.tag,
                                  SaveFailure{*written->error, saved_.contains(entry.tag)});
            refusing_ = refusing_ || stopAtFailure_;
        } else if (written->replacement) {
            join(entry.tag, std::move(*written->replacement));
        }
    }
}

void SaveGroup::settle(const std::string& path) {
    if (pending_.empty() && writing_.empty()) {
        return;
    }
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        return;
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

void SaveGroup::fail(int tag, const Error& error) {
    failures_.try_emplace(tag, SaveFailure{error, saved_.contains(tag)});
    if (stopAtFailure_) {
        stopped_ = true;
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

void SaveGroup::commitPending() {
    land(0);
    std::vector<Item> items = std::move(pending_);
    pending_.clear();
    pendingBytes_ = 0;

    std::vector<std::optional<Error>> flushErrors(items.size());
    ReplaceJournal* journal = replaceJournal();
    if (journal != nullptr) {
        keepWayBack(*journal, items, flushErrors);
    }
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

    // In the order of the saves, so that a run stopped by one failure has put in place exactly
    // the documents before it.
    std::vector<std::string> folders;
    std::vector<const PendingReplace*> placed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (stopped_ || failures_.contains(item.tag)) {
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
        saved_[item.tag] = true;
        placed.push_back(&item.replacement);
        if (std::find(folders.begin(), folders.end(), item.replacement.folder()) == folders.end()) {
            folders.push_back(item.replacement.folder());
        }
    }
    std::vector<int> folderErrors(folders.size(), 0);
    runOverlapped(folders.size(), limits_.flushThreads,
                  [&](std::size_t i) { folderErrors[i] = flushFolder(folders[i]); });
    for (const PendingReplace* replacement : placed) {
        const auto folder = std::find(folders.begin(), folders.end(), replacement->folder());
        replacement->reportNotes(folderErrors[static_cast<std::size_t>(folder - folders.begin())]);
    }
    // What was not put in place goes with `items`, its temporary files removed.
}

std::map<int, SaveFailure> SaveGroup::commit() {
    commitPending();
    std::map<int, SaveFailure> failures = std::move(failures_);
    failures_.clear();
    saved_.clear();
    stopped_ = false;
    refusing_ = false;
    return failures;
}

void settlePendingSave(const std::string& path) {
    // Only the thread that saves into the group may change it. Another thread reads a document
    // ahead of its turn only when no save of the run is pending for it, and the document's own
    // turn checks that it is still the version read.
    if (SaveGroup* group = SaveGroup::current();
        group != nullptr && group->owner() == std::this_thread::get_id()) {
        group->settle(path);
    }
}

} // namespace folioset::docx
