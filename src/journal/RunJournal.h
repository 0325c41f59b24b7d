#pragma once

// The journal of one run: for every document the run replaces, what puts back its exact old
// content, written and flushed in the same group commit as the document, before its rename.
// The run's file is made at its first document, so a run that replaces nothing keeps
// nothing; making it first removes the runs beyond the last kRunsKept and those older than
// kDaysKept days.

#include "docx/DurableReplace.h"
#include "docx/ReplaceJournal.h"
#include "journal/DeltaWorker.h"
#include "journal/RunFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folioset::journal {

// What --list-runs shows of a run besides its documents.
struct RunDescription {
    // "folioset" or "folioset-cli".
    std::string program;
    // The header and footer options, as a command line would give them.
    std::string options;
};

class RunJournal final : public docx::ReplaceJournal {
  public:
    RunJournal(std::string stateFolder, RunDescription description);
    ~RunJournal() override;
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    void prepare(const docx::PendingReplace& replacement) override;
    std::vector<std::optional<Error>>
    write(const std::vector<const docx::PendingReplace*>& replacements) override;
    void flush() override;

    // The run's name once it has a file; empty before its first document.
    const std::string& name() const noexcept { return name_; }

  private:
    void makeFile();
    void append(const std::string& bytes);
    Error failure(const std::string& file, int err) const;

    std::string stateFolder_;
    RunDescription description_;
    std::string name_;
    std::string file_;
    std::optional<HeldRun> held_;
    // The path of the last record written, which the next one's path is kept against.
    std::string lastPath_;
    // What the file holds, and whether a failed append could not be cut off again.
    std::uint64_t size_ = 0;
    bool broken_ = false;
    // The replaced files as they were when prepare() read them, by replacement.
    std::map<std::uint64_t, std::optional<docx::FileIdentity>> readIdentities_;
    // Last, so that its thread stops before what it works on goes.
    DeltaWorker worker_;
    // The file's name still waits for its first flush.
    bool nameToFlush_ = false;
};

// While it lives, every durable replace of the process writes to `journal`.
class JournalInUse {
  public:
    explicit JournalInUse(docx::ReplaceJournal* journal) noexcept;
    ~JournalInUse();
    JournalInUse(const JournalInUse&) = delete;
    JournalInUse& operator=(const JournalInUse&) = delete;
};

} // namespace folioset::journal
