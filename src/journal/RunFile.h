#pragma once

// Where and how a run's journal is kept. Each run that replaced a document has one file under
// <state folder>/runs/, named for the moment it began (UTC, "20261213-134002.run", with "-2"
// and so on when two begin in one second). The file opens with a few text lines:
//   folioset run 1
//   started=2026-12-13T13:40:02Z
//   program=folioset-cli
//   options=--header-append ' - Draft'
// and an empty line. Records follow, only ever appended, so a kill leaves at most one
// incomplete last record, which readers pass by: a document the run replaced (its path, what
// the run left in it, what it held before, and that old content compressed against the new),
// and once the run is undone, a note saying when. The files are the user's alone (0600): they
// hold old document contents. One file a run, and no field wider than it needs, because the
// journal must cost a small part of the documents it keeps.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/UniqueFd.h"

namespace folioset::journal {

// How many runs are kept, and for how long.
inline constexpr int kRunsKept = 10;
inline constexpr int kDaysKept = 30;

// $XDG_STATE_HOME/folioset, or ~/.local/state/folioset; empty when there is no home to keep
// it in.
std::string defaultStateFolder();
std::string runsFolder(const std::string& stateFolder);

// One replaced document.
struct JournalEntry {
    // Absolute, as the run was asked to save it (a symbolic link is followed again on undo).
    std::string path;
    std::uint64_t newSize = 0;
    std::uint64_t newHash = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t oldHash = 0;
    timespec oldModified{};
    // Where its delta stands in the run's file.
    std::uint64_t deltaOffset = 0;
    std::uint64_t deltaSize = 0;
};

struct RunInfo {
    std::string name;
    std::string file;
    // ISO 8601, UTC.
    std::string started;
    std::string program;
    std::string options;
    int documents = 0;
    bool undone = false;
    // When it was undone, and what was left as it was.
    std::string undoneNote;
};

struct RunRecords {
    RunInfo info;
    std::vector<JournalEntry> entries;
};

// The head of a new run's file.
std::string encodeHead(std::string_view started, std::string_view program,
                       std::string_view options);
// A document's record; `entry`'s delta fields are not used, `delta` follows the entry. Its path
// is kept as what it shares with `previousPath` (the path of the record before it) and the rest:
// a run's documents mostly share a folder.
std::string encodeEntry(const JournalEntry& entry, std::string_view delta,
                        std::string_view previousPath);
std::string encodeUndone(std::string_view note);

// How much of a run's file is read: its head alone names it and says when it began, while the
// number of its documents and whether it was undone take reading all its records.
enum class RunReading { HeadOnly, Whole };

// What a run's file says; nothing when it is not a run's file.
std::optional<RunRecords> readRun(const std::string& file, RunReading reading = RunReading::Whole);

// The kept runs, newest first.
std::vector<RunInfo> keptRuns(const std::string& stateFolder,
                              RunReading reading = RunReading::Whole);

// Removes the runs beyond the newest `keep`, and those begun more than kDaysKept days before
// `now`; a run another process holds (a run or an undo going on) is left.
void pruneRuns(const std::string& stateFolder, int keep, std::time_t now);

// `when` in ISO 8601, UTC ("2026-12-13T14:06:30Z").
std::string isoTime(std::time_t when);

// The name of a run begun at `when`, before any suffix, and the file's ending.
std::string runName(std::time_t when);
inline constexpr const char* kRunSuffix = ".run";

// A run's file held by this process (an advisory lock): while one process writes a run or
// undoes it, no other removes or undoes it.
class HeldRun {
  public:
    // Nothing when another process holds it, or it cannot be opened for `flags` (O_RDONLY,
    // O_WRONLY | O_APPEND, ...; with O_CREAT, it is made the user's alone).
    static std::optional<HeldRun> tryHold(const std::string& file, int flags);
    int fd() const noexcept { return fd_.get(); }

  private:
    explicit HeldRun(core::UniqueFd fd) noexcept : fd_(std::move(fd)) {}
    core::UniqueFd fd_;
};

} // namespace folioset::journal
