#pragma once

// Group commit of durable saves across documents. Flushing a file to disk waits for the
// journal, and waiting once per document is most of what a run over many small documents
// costs. While a SaveGroup is open, every durable replace in the process writes its temporary
// file and joins the group; commit() then flushes all of them at once (the waits overlap, so
// the file system joins them in few journal commits), renames them in the order they were
// saved, and flushes each folder once. Only then is a document's new content durable. A save may
// also be written on a thread of the group's while its caller goes on (addLater); it keeps its
// place in the order all the same. A run's journal (setReplaceJournal) writes its way back
// before any rename, and its flush joins the same wait.
//
// A kill at any moment leaves each document as it was or as its complete new content: nothing
// is renamed before it is on disk. A group dropped without a commit removes its temporary
// files, so the documents keep their old content, and so does an interrupt, hang-up or
// termination signal (after which the process ends as the signal would have ended it).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "core/Error.h"
#include "core/WorkQueue.h"
#include "docx/DurableReplace.h"

namespace folioset::docx {

class ReplaceJournal;

struct SaveGroupLimits {
    // Pending replacements, and their bytes on disk, before the group is due. With one batch
    // committing beside the run while the next fills, a run holds twice this in temporary files
    // beside the documents at once.
    std::size_t replacements = 32;
    std::uint64_t bytes = 32ULL << 20;
    // Flushes waited on at the same time.
    int flushThreads = 16;
};

// Why the saves of one document did not all reach the disk.
struct SaveFailure {
    Error error;
    // Some of its saves were put in place before the one that failed.
    bool partlySaved = false;
};

class SaveGroup {
  public:
    // With `stopAtFailure`, a failed replacement also drops every one saved after it (and any
    // saved later, until commit() reports the failure), as a run that stops there would.
    explicit SaveGroup(bool stopAtFailure, SaveGroupLimits limits = {});
    // Pending replacements are removed, never put in place.
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // The open group when the calling thread made it, or null: only that thread saves into it.
    // One group is open at a time.
    static SaveGroup* current() noexcept;

    // The saves from here on are those of document `tag`.
    void document(int tag) { tag_ = tag; }
    // True when the pending replacements reached a limit, or a failure waits to be reported.
    bool due();
    // Replacements joined since the last commit, those still being written included.
    std::size_t pending() const noexcept { return pending_.size() + writing_.size(); }

    // Makes every pending replacement durable and puts them in place, in order, after the
    // commit under way, if any. Returns the documents whose saves failed since the last
    // commit() or finishCommit(), by tag; every other document saved since then is durable.
    std::map<int, SaveFailure> commit();

    // Hands the pending replacements to a commit on a thread of the group's, which makes them
    // durable and puts them in place, in order, while the caller goes on with later documents;
    // the commit under way must have been finished first. Nothing is started after a failure
    // that stops the run.
    void startCommit();
    // True when that commit has done its work and finishCommit() will not wait.
    bool commitEnded();
    // Waits for the commit startCommit() began; the documents handed to it whose saves failed,
    // by tag. Every other document handed to it is durable and in place.
    std::map<int, SaveFailure> finishCommit();

    // Joins a replacement to the group (replaceFileDurably does this).
    void add(PendingReplace replacement);
    // Joins the replacement of `path` that `write` makes on a thread of the group's, while the
    // caller goes on: its place in the order, and its document, are those of this call. A
    // write that raises fails its document as a failed commit would. `write` must use nothing
    // the calling thread may touch before the group commits. The writes of one `lane` are made
    // one after the other on the lane's own thread, those of different lanes side by side. A
    // few writes are under way at most; the call waits for the oldest beyond those.
    void addLater(const std::string& path, std::function<PendingReplace()> write, int lane = 0);
    // Commits now when `path` names a file with a pending replacement, so that whoever reads
    // it next reads the new content.
    void settle(const std::string& path);

  private:
    struct Item {
        int tag = 0;
        PendingReplace replacement;
    };

    // A replacement still being written on the group's thread.
    struct Writing {
        int tag = 0;
        int lane = 0;
        std::uint64_t job = 0;
        // The file it replaces, by device and inode; none when it could not be looked up.
        std::optional<std::pair<dev_t, ino_t>> file;
    };
    // What a write on the group's thread made.
    struct Written {
        std::optional<PendingReplace> replacement;
        std::optional<Error> error;
    };

    // The replacements of one commit, their way back written, ready to be flushed and put in
    // place on any thread.
    struct Batch {
        std::vector<Item> items;
        std::vector<std::optional<Error>> flushErrors;
        ReplaceJournal* journal = nullptr;
    };
    // What a commit made of its batch: the documents that failed (partly saved when a save of
    // theirs in this batch was put in place) and those put in place, and the replacements,
    // whose notes are for the group's own thread to give.
    struct Landed {
        std::vector<Item> items;
        std::map<int, SaveFailure> failures;
        std::map<int, bool> saved;
        bool stopped = false;
        // The items put in place, and the error of flushing their folder.
        std::vector<std::pair<std::size_t, int>> notes;
    };
    // A commit under way on the committer's thread.
    struct InFlight {
        std::uint64_t job = 0;
        // The files it replaces, by device and inode.
        std::vector<std::pair<dev_t, ino_t>> files;
    };

    // Joins the writes done so far, in order, and waits for the oldest until at most
    // `underWay` are left.
    void land(std::size_t underWay);
    void join(int tag, PendingReplace replacement);
    void commitPending();
    // Takes the pending replacements and writes their way back.
    Batch takeBatch();
    // Reads nothing of the group that changes, so it may run on the committer's thread.
    Landed commitBatch(Batch batch) const;
    // Takes in what a commit made: its failures into `failures`.
    void absorb(Landed landed, std::map<int, SaveFailure>& failures);
    // Waits for the commit under way, if any, and takes in what it made.
    void landCommit();
    // Writes the journal's way back for the items that are still to be put in place; a
    // replacement whose way back cannot be kept gets its error in `errors`.
    void keepWayBack(ReplaceJournal& journal, const std::vector<Item>& items,
                     std::vector<std::optional<Error>>& errors);

    bool stopAtFailure_;
    SaveGroupLimits limits_;
    int tag_ = 0;
    std::vector<Item> pending_;
    std::uint64_t pendingBytes_ = 0;
    // Tags with a replacement put in place since the last commit().
    std::map<int, bool> saved_;
    std::map<int, SaveFailure> failures_;
    bool stopped_ = false;
    // A write on the group's thread failed and the run stops there: what joins from now on is
    // dropped, while what joined before it is still put in place.
    bool refusing_ = false;
    std::deque<Writing> writing_;
    std::uint64_t jobs_ = 0;
    // The commit under way, and the failures of the documents handed to it, gathered until
    // finishCommit() gives them.
    std::optional<InFlight> inFlight_;
    std::map<int, SaveFailure> handedFailures_;
    // The threads of the lanes written in so far, and the committer's; last, so that they stop
    // before what they work on goes.
    std::map<int, core::WorkQueue<Written>> writers_;
    std::unique_ptr<core::WorkQueue<Landed>> committer_;
};

// Before a file is read: settles the open group's pending replacement of it, if any, when
// called on the group's own thread.
void settlePendingSave(const std::string& path);

} // namespace folioset::docx
