/*
 * Undoes a run by putting back each document's old content from its journal record. undoRun picks
 * the run, either by name or as the newest one not yet undone. It takes that run's file lock and
 * reads the records again under it. Each record then goes to putBack, with the locked descriptor,
 * and every outcome is counted and reported. putBack replaces a document only when it still holds
 * exactly what the run left and the rebuilt content hashes to the recorded old hash. markUndone
 * finally appends the undone record that readRun reports as the run's undone flag.
 */
#include "journal/UndoRun.h"

#include "core/Error.h"
#include "core/FileBytes.h"
#include "core/UniqueFd.h"
#include "docx/DurableReplace.h"
#include "journal/ContentDelta.h"
#include "journal/RunFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::journal {

namespace {

// `size` bytes of an open file from `offset`, or nothing when they cannot be read.
std::optional<std::string> readAll(int fd, std::uint64_t size, std::uint64_t offset = 0) {
    std::string content;
    return core::readAt(fd, content, offset, size) ? std::optional<std::string>(std::move(content))
                                                   : std::nullopt;
}

UndoStep putBack(const JournalEntry& entry, int journal) {
    UndoStep step{entry.path, UndoOutcome::LeftAlone, {}};
    const core::UniqueFd file(open(entry.path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) {
        step.reason = errno == ENOENT || errno == ENOTDIR
                          ? "it is no longer there (moved or deleted since the run), so nothing "
                            "was put back"
                          : "it cannot be read (" + std::string(std::strerror(errno)) +
                                "), so it is left as it is";
        return step;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // Anything that is not a regular file is treated as unreadable.
    const std::optional<std::string> current =
        S_ISREG(status.st_mode) ? readAll(file.get(), size) : std::nullopt;
    if (!current) {
        step.reason = "it cannot be read, so it is left as it is";
        return step;
    }
    const std::uint64_t hash = contentHash(*current);
    // The old content is checked first. A document whose content is already the old one, for
    // example after an earlier undo, counts as already back rather than as changed.
    if (size == entry.oldSize && hash == entry.oldHash) {
        step.outcome = UndoOutcome::AlreadyBack;
        return step;
    }
    // Only the exact content the run wrote may be replaced; any other content means someone edited
    // the document since the run.
    if (size != entry.newSize || hash != entry.newHash) {
        step.reason = "it was changed since the run, so it is left as it is";
        return step;
    }
    // The delta is applied to the current content, which the checks above have shown to be the
    // run's new content. The result is used only if it hashes to the old hash.
    const std::optional<std::string> delta = readAll(journal, entry.deltaSize, entry.deltaOffset);
    std::optional<std::string> old =
        delta ? applyDelta(*delta, *current, entry.oldSize) : std::nullopt;
    if (!old || contentHash(*old) != entry.oldHash) {
        step.reason = "the journal's copy of its old content is damaged, so it is left as it is";
        return step;
    }
    const std::string& content = *old;
    try {
        docx::replaceFileDurably(
            entry.path,
            [&](int fd) {
                if (!core::writeAll(fd, content)) {
                    throw Error(entry.path, docx::writeFailure(errno));
                }
                // The document gets back its date too, as if it had never been edited.
                const timespec times[2] = {{0, UTIME_OMIT}, entry.oldModified};
                futimens(fd, times);
            },
            docx::identityOf(status));
    } catch (const Error& error) {
        step.reason = error.reason();
        return step;
    }
    step.outcome = UndoOutcome::Restored;
    return step;
}

// The note is the time of the undo plus, when any document was left alone, how many were: "<time>,
// 2 left as they were".
void markUndone(const HeldRun& held, const UndoResult& result) {
    std::string note = isoTime(std::time(nullptr));
    if (result.leftAlone > 0) {
        note += ", " + std::to_string(result.leftAlone) + " left as " +
                (result.leftAlone == 1 ? "it was" : "they were");
    }
    const std::string undone = encodeUndone(note);
    if (core::writeAll(held.fd(), undone)) {
        fdatasync(held.fd());
    }
}

} // namespace

UndoResult undoRun(const std::string& stateFolder, const std::string& name,
                   const std::function<void(const UndoStep&, int, int)>& report) {
    const std::vector<RunInfo> runs = keptRuns(stateFolder);
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const RunInfo& kept) {
        // With an empty name, this picks the first run not yet undone; since keptRuns lists newest
        // first, that is the newest such run.
        return name.empty() ? !kept.undone : kept.name == name;
    });
    if (run == runs.end()) {
        const std::string folder = runsFolder(stateFolder);
        if (!name.empty()) {
            throw Error(folder, "no run named " + name +
                                    " is kept here; --list-runs shows the runs that are");
        }
        throw Error(folder, runs.empty() ? "no run is kept here, so there is nothing to undo"
                                         : "every run kept here is undone already; give a run's "
                                           "name to undo it again");
    }
    // O_APPEND makes markUndone's record land after the last record. Taking the lock fails while
    // the run's writer or another undo holds it.
    const std::optional<HeldRun> held = HeldRun::tryHold(run->file, O_RDWR | O_APPEND);
    if (!held) {
        throw Error(run->file, "the run is still going on, or another undo is putting it back; "
                               "wait until it ends and try again");
    }
    // Read again under the lock: the listing above may have met a run still being written.
    const std::optional<RunRecords> records = readRun(run->file);
    // A file that no longer reads as a run gives no entries, and then only the undone mark is
    // written.
    const std::vector<JournalEntry> entries =
        records ? records->entries : std::vector<JournalEntry>{};

    UndoResult result;
    result.run = run->name;
    result.documents = static_cast<int>(entries.size());
    int position = 0;
    // Records are undone newest first. A document replaced twice in one run goes back to its
    // middle state first, which then matches the earlier record, so it ends with the content it
    // had before the run.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const UndoStep step = putBack(*entry, held->fd());
        switch (step.outcome) {
        case UndoOutcome::Restored:
            ++result.restored;
            break;
        case UndoOutcome::AlreadyBack:
            ++result.alreadyBack;
            break;
        case UndoOutcome::LeftAlone:
            ++result.leftAlone;
            break;
        }
        // report gets the step, its position counted from 1, and the total number of documents.
        report(step, ++position, result.documents);
    }
    markUndone(*held, result);
    return result;
}

} // namespace folioset::journal
