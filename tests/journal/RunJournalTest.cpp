/*
 * Checks that every document replaced during a run can be undone, and that the run itself is
 * recorded. Each run opens a RunJournal in a state folder, makes it the journal in use, and saves
 * documents durably within one SaveGroup whose commit must record each document's way back before
 * replacing it. undoRun then walks the latest run, or a named one, and reports one UndoStep per
 * save: restored with its old content and date, already back, or left alone with a reason when the
 * file changed after the run. Further tests cover a journal that cannot be written or runs out of
 * room, a run file cut short, pruning of old run files and a run that saves nothing.
 */
#include "journal/RunJournal.h"

#include "docx/DurableReplace.h"
#include "docx/SaveGroup.h"
#include "journal/UndoRun.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::journal {
namespace {

namespace fs = std::filesystem;
using folioset::testing::readFile;
using folioset::testing::TempDir;
using folioset::testing::writeFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The content is written through the descriptor that replaceFileDurably hands over, and a short
// write fails the test.
void save(const std::string& path, const std::string& content) {
    docx::replaceFileDurably(path, [&](int fd) {
        ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    });
}

// Returns the modification time to the nanosecond, so a restored date can be compared exactly.
timespec modified(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

class RunJournalTest : public ::testing::Test {
  protected:
    // Writes the document, then sets both its access and modification times to a fixed past time
    // with 5 nanoseconds.
    std::string document(const std::string& name, const std::string& content) {
        const std::string path = dir_.file(name);
        writeFile(path, content);
        // An old date, so that putting it back is seen.
        const timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
        return path;
    }

    // One run: every save in `saves` joins one group with the journal, as a run's do.
    std::string run(const std::vector<std::pair<std::string, std::string>>& saves) {
        RunJournal journal(state_, RunDescription{"folioset-cli", "--header-append X"});
        const JournalInUse inUse(&journal);
        docx::SaveGroup group(false);
        int tag = 0;
        for (const auto& [path, content] : saves) {
            // Tags count from 1 in save order; commit keys its failures by these tags, as at(1)
            // relies on elsewhere.
            group.document(++tag);
            // As the editing layer does before it reads a document.
            docx::settlePendingSave(path);
            save(path, content);
        }
        // An empty result means every save in the group was journaled and replaced.
        EXPECT_TRUE(group.commit().empty());
        return journal.name();
    }

    // An empty name undoes the latest run that still has something to put back; each reported step
    // is collected in the order undoRun reports it.
    std::vector<UndoStep> undo(const std::string& name = {}) {
        std::vector<UndoStep> steps;
        undoRun(state_, name, [&](const UndoStep& step, int, int) { steps.push_back(step); });
        return steps;
    }

    TempDir dir_;
    // The runs folder is derived from this state path by runsFolder.
    std::string state_ = dir_.file("state");
};

std::vector<UndoOutcome> outcomes(const std::vector<UndoStep>& steps) {
    std::vector<UndoOutcome> result;
    for (const UndoStep& step : steps) {
        result.push_back(step.outcome);
    }
    return result;
}

TEST_F(RunJournalTest, UndoPutsBackEveryDocumentAndItsDate) {
    const std::string a = document("a.docx", "old a");
    const std::string b = document("b b.docx", std::string(100000, 'b'));
    const std::string name = run({{a, "new a"}, {b, std::string(100000, 'b') + "edit"}});
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(readFile(a), "new a");

    const auto steps = undo();
    EXPECT_THAT(outcomes(steps), ElementsAre(UndoOutcome::Restored, UndoOutcome::Restored));
    // b was saved last yet is reported first, so steps come in the reverse of save order.
    EXPECT_EQ(steps.front().path, b);
    EXPECT_EQ(readFile(a), "old a");
    EXPECT_EQ(readFile(b), std::string(100000, 'b'));
    // Together with the nanoseconds below, this shows the fixed date written by document() came
    // back with the content.
    EXPECT_EQ(modified(a).tv_sec, 1000000000);
    EXPECT_EQ(modified(a).tv_nsec, 5);

    // The run stays listed after its undo, now marked as undone.
    const std::vector<RunInfo> runs = keptRuns(state_);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].name, name);
    EXPECT_EQ(runs[0].documents, 2);
    EXPECT_EQ(runs[0].program, "folioset-cli");
    EXPECT_EQ(runs[0].options, "--header-append X");
    EXPECT_TRUE(runs[0].undone);
    // Done with, a plain undo finds nothing more to put back; naming the run again is harmless.
    EXPECT_THROW(undo(), Error);
    EXPECT_THAT(outcomes(undo(name)),
                ElementsAre(UndoOutcome::AlreadyBack, UndoOutcome::AlreadyBack));
}

// A document the user touched after the run is left exactly as it is and named; the others go
// back. An undo cut short (one document already back) is simply run again.
TEST_F(RunJournalTest, LeavesWhatChangedSinceAndGoesOn) {
    const std::string changed = document("changed.docx", "old 1");
    const std::string gone = document("gone.docx", "old 2");
    const std::string replaced = document("replaced.docx", "old 3");
    const std::string back = document("back.docx", "old 4");
    const std::string kept = document("kept.docx", "old 5");
    run({{changed, "new 1"},
         {gone, "new 2"},
         {replaced, "new 3"},
         {back, "new 4"},
         {kept, "new 5"}});
    writeFile(changed, "the user's own edit");
    fs::remove(gone);
    // The original kept.docx ends up as kept2.docx, and a different file takes its path, so the
    // run's file is no longer at that path.
    fs::rename(dir_.file("kept.docx"), dir_.file("moved.docx"));
    writeFile(kept, "another file");
    // back.docx already holds its old content again, so undo reports it as already back instead of
    // writing it.
    writeFile(back, "old 4");
    fs::rename(dir_.file("moved.docx"), dir_.file("kept2.docx"));

    const auto steps = undo();
    std::map<std::string, UndoStep> byPath;
    for (const UndoStep& step : steps) {
        // Steps are keyed by file name, because the order of reporting is not what this test
        // checks.
        byPath[fs::path(step.path).filename().string()] = step;
    }
    EXPECT_EQ(byPath["changed.docx"].outcome, UndoOutcome::LeftAlone);
    EXPECT_THAT(byPath["changed.docx"].reason, HasSubstr("changed since the run"));
    EXPECT_EQ(byPath["gone.docx"].outcome, UndoOutcome::LeftAlone);
    EXPECT_THAT(byPath["gone.docx"].reason, HasSubstr("no longer there"));
    EXPECT_EQ(byPath["kept.docx"].outcome, UndoOutcome::LeftAlone);
    EXPECT_EQ(byPath["replaced.docx"].outcome, UndoOutcome::Restored);
    EXPECT_EQ(byPath["back.docx"].outcome, UndoOutcome::AlreadyBack);
    EXPECT_EQ(readFile(changed), "the user's own edit");
    EXPECT_EQ(readFile(kept), "another file");
    EXPECT_EQ(readFile(replaced), "old 3");
    EXPECT_FALSE(fs::exists(gone));
}

// Listed twice, a document is edited twice; undo goes back past both edits.
TEST_F(RunJournalTest, ADocumentSavedTwiceGoesBackToItsFirstContent) {
    const std::string a = document("a.docx", "first");
    // Both saves are journaled; undone in reverse, the second restores "second" and the first then
    // restores "first".
    run({{a, "second"}, {a, "third"}});
    EXPECT_THAT(outcomes(undo()), ElementsAre(UndoOutcome::Restored, UndoOutcome::Restored));
    EXPECT_EQ(readFile(a), "first");
}

// Without its way back on disk, a document is not replaced.
TEST_F(RunJournalTest, AJournalThatCannotBeWrittenLeavesTheDocument) {
    const std::string a = document("a.docx", "old");
    writeFile(dir_.file("file"), "");
    // The state folder would sit under a regular file, so the journal cannot create it, and commit
    // must refuse to replace the document.
    RunJournal journal(dir_.file("file") + "/state", RunDescription{"folioset-cli", ""});
    const JournalInUse inUse(&journal);
    docx::SaveGroup group(false);
    group.document(1);
    save(a, "new");
    const auto failures = group.commit();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_THAT(failures.at(1).error.what(), HasSubstr("way back"));
    EXPECT_EQ(readFile(a), "old");
    EXPECT_TRUE(fs::is_empty(dir_.path() / "file") || fs::file_size(dir_.path() / "file") == 0);
}

// A record that does not fit is cut off again, so the file stays readable and the records
// written after it still undo. The file size limit stands in for a full disk.
TEST_F(RunJournalTest, ARecordThatDoesNotFitIsCutOffAndLaterOnesStillUndo) {
    const std::string a = document("a.docx", "old a");
    const std::string b = document("b.docx", "old b");
    {
        RunJournal journal(state_, RunDescription{"folioset-cli", ""});
        const JournalInUse inUse(&journal);
        // With SIGXFSZ ignored, writing past the size limit makes the write fail instead of ending
        // the process.
        const auto ignoredSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        {
            docx::SaveGroup group(false);
            group.document(1);
            save(a, "new a");
            // Room for the file's head, not for the record.
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            const auto failures = group.commit();
            // The limit is restored before any assertion, so a failed assertion cannot leave it
            // lowered.
            setrlimit(RLIMIT_FSIZE, &before);
            ASSERT_EQ(failures.size(), 1U);
            EXPECT_THAT(failures.at(1).error.what(), HasSubstr("way back"));
        }
        std::signal(SIGXFSZ, ignoredSignal);
        EXPECT_EQ(readFile(a), "old a");
        // The same journal takes a second group; its record must still be readable after the
        // cut-off one.
        docx::SaveGroup group(false);
        group.document(2);
        save(b, "new b");
        EXPECT_TRUE(group.commit().empty());
    }
    // Only b's record undoes, since a was never replaced.
    EXPECT_THAT(outcomes(undo()), ElementsAre(UndoOutcome::Restored));
    EXPECT_EQ(readFile(b), "old b");
}

// A kill cut the last record short: the records before it still undo.
TEST_F(RunJournalTest, ARunCutShortKeepsItsCompleteRecords) {
    const std::string a = document("a.docx", "old a");
    const std::string b = document("b.docx", "old b");
    const std::string name = run({{a, "new a"}, {b, "new b"}});
    const std::string file = runsFolder(state_) + "/" + name + kRunSuffix;
    // Cutting three bytes off the end damages only the last record, b's, so only a is restored.
    fs::resize_file(file, fs::file_size(file) - 3);
    EXPECT_THAT(outcomes(undo()), ElementsAre(UndoOutcome::Restored));
    EXPECT_EQ(readFile(a), "old a");
    EXPECT_EQ(readFile(b), "new b");
}

TEST_F(RunJournalTest, KeepsTheLastTenRunsOfThirtyDays) {
    const std::string runs = runsFolder(state_);
    fs::create_directories(runs);
    const std::time_t now = std::time(nullptr);
    const auto oldRun = [&](std::time_t when, const std::string& suffix = {}) {
        const std::string file = runs + "/" + runName(when) + suffix + kRunSuffix;
        // Each old run holds only a head, with no records to undo.
        writeFile(file, encodeHead("then", "folioset", ""));
        return file;
    };
    std::vector<std::string> files;
    for (int hour = 1; hour <= 11; ++hour) {
        files.push_back(oldRun(now - hour * 3600));
    }
    const std::string monthOld = oldRun(now - 31 * 24 * 3600);
    const std::string held = oldRun(now - 40 * 24 * 3600);
    // While this hold lasts, pruning has to leave the 40-day-old run in place.
    const auto holding = HeldRun::tryHold(held, O_RDONLY);
    ASSERT_TRUE(holding);

    run({{document("a.docx", "old"), "new"}});
    const std::vector<RunInfo> kept = keptRuns(state_);
    // files[0] to files[8] are the nine newest of the eleven hourly runs; files[9], files[10] and
    // the 31-day-old run are removed.
    EXPECT_EQ(kept.size(), 11U); // the new run, the nine newest, and the one another holds
    EXPECT_TRUE(fs::exists(files[8]));
    EXPECT_FALSE(fs::exists(files[9]));
    EXPECT_FALSE(fs::exists(monthOld));
    EXPECT_TRUE(fs::exists(held));
}

TEST_F(RunJournalTest, ARunThatReplacesNothingKeepsNothing) {
    // With no saves, no runs folder is created, and undo has no run to act on and throws.
    run({});
    EXPECT_FALSE(fs::exists(runsFolder(state_)));
    EXPECT_THROW(undo(), Error);
}

} // namespace
} // namespace folioset::journal
