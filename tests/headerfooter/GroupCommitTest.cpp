#include "headerfooter/BatchApply.h"
#include "headerfooter/Word1.h"

#include "docx/Package.h"
#include "docx/SaveGroup.h"
#include "engine/Engine.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The Apply run over real documents, their saves committed together: a document is reported
// done only after its batch is durable, in list order, and a document whose commit fails is
// reported on its own while the others are not affected.

namespace folioset::headerfooter {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class EventView : public ApplyView {
  public:
    void setMousePointer(int) override {}
    void setProgressValue(float) override {}
    void showMessage(const std::string& text) override { events.push_back("message " + text); }
    void reportFailure(const std::string& documentPath, const Error& error,
                       const std::string& stopped) override {
        events.push_back("failure " + fs::path(documentPath).filename().string() + ": " +
                         error.reason() + (stopped.empty() ? "" : " | " + stopped));
    }
    void documentStarting(int position, int, const std::string&) override {
        events.push_back("starting " + std::to_string(position));
    }
    void documentDone(int position, int, const std::string&) override {
        events.push_back("done " + std::to_string(position));
    }
    void documentNote(const std::string& path, const std::string& note) override {
        events.push_back("note " + fs::path(path).filename().string() + ": " + note);
    }

    std::vector<std::string> events;
};

class PathList : public DocumentList {
  public:
    explicit PathList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string itemText(int position) const override {
        return paths_.at(static_cast<size_t>(position - 1));
    }

  private:
    std::vector<std::string> paths_;
};

// Header append, footer none; `beforeDocument(n)` runs as the header of document n is derived.
class HookedOptions : public OptionsSource {
  public:
    explicit HookedOptions(std::function<void(int)> beforeDocument)
        : beforeDocument_(std::move(beforeDocument)) {}
    HeaderFooterSide header() const override {
        beforeDocument_(++document_);
        return {HeaderFooterAction::Append, " +", ""};
    }
    HeaderFooterSide footer() const override { return {HeaderFooterAction::None, "", ""}; }

  private:
    std::function<void(int)> beforeDocument_;
    mutable int document_ = 0;
};

std::string headerText(const std::string& path) {
    const docx::Package package(path);
    std::string text;
    for (const auto& part : package.partNames()) {
        if (part.starts_with("word/header")) {
            for (const auto& node : package.xml(part).select_nodes("//*[local-name()='t']")) {
                text += node.node().text().get();
            }
        }
    }
    return text;
}

class GroupCommitTest : public ::testing::Test {
  protected:
    std::vector<std::string> documents(int count) {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i) {
            const fs::path target = dir_.path() / ("d" + std::to_string(i) + ".docx");
            fs::copy_file(testing::documentPath("docxrs__header_footer.docx"), target);
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add);
            paths.push_back(target.string());
        }
        return paths;
    }

    ApplyResult run(const std::vector<std::string>& paths, const OptionsSource& options,
                    bool keepGoing) {
        const auto factory = engine::makeApplicationFactory();
        testing::ScriptedMessageBox box(MessageBoxAnswer::Yes);
        const testing::FixedProcesses noWordProcessor;
        Word1 word1(*factory, box, noWordProcessor);
        const PathList list(paths);
        return BatchApply(word1, list, options, view_, ApplyRunOptions{.keepGoing = keepGoing});
    }

    testing::TempDir dir_;
    EventView view_;
};

// Before any document is done, every document of the batch is edited; "Done." comes after
// the last is durable. A document listed twice gets its edit twice.
TEST_F(GroupCommitTest, DocumentsAreDoneInListOrderOnceTheirBatchIsDurable) {
    const std::vector<std::string> paths = documents(2);
    const HookedOptions options([](int) {});
    const ApplyResult result = run({paths[0], paths[1], paths[0]}, options, false);
    EXPECT_EQ(result.succeeded, 3);
    EXPECT_THAT(view_.events, ElementsAre("starting 1", "starting 2", "starting 3", "done 1",
                                          "done 2", "done 3", "message Done."));
    EXPECT_EQ(headerText(paths[0]), "Hello Header + +");
    EXPECT_EQ(headerText(paths[1]), "Hello Header +");
    EXPECT_EQ(testing::folderListing(dir_.path()),
              (std::vector<std::string>{"d1.docx", "d2.docx"}));
}

// Another program changes document 2 after its edit was written and before the commit: its
// rename is refused and reported as its failure, and documents 1 and 3 are as a run without it
// would leave them: saved when going on, document 3 not touched when the run stops.
TEST_F(GroupCommitTest, ACommitFailureIsThatDocumentsAlone) {
    for (const bool keepGoing : {true, false}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "stop");
        view_.events.clear();
        const std::vector<std::string> paths = documents(3);
        const std::string third = testing::readFile(paths[2]);
        std::string changed;
        const HookedOptions options([&](int document) {
            if (document == 3) {
                changed = testing::readFile(paths[1]);
                usleep(20000);
                testing::writeFile(paths[1], changed);
            }
        });
        const ApplyResult result = run(paths, options, keepGoing);

        const std::string failure = "failure d2.docx: another program changed the document";
        EXPECT_EQ(headerText(paths[0]), "Hello Header +");
        EXPECT_EQ(testing::readFile(paths[1]), changed);
        EXPECT_EQ(result.failed, 1);
        ASSERT_GE(view_.events.size(), 5u);
        EXPECT_EQ(view_.events[3], "done 1");
        EXPECT_THAT(view_.events[4], HasSubstr(failure));
        if (keepGoing) {
            EXPECT_EQ(headerText(paths[2]), "Hello Header +");
            EXPECT_EQ(result.succeeded, 2);
            EXPECT_THAT(view_.events, ElementsAre("starting 1", "starting 2", "starting 3",
                                                  "done 1", HasSubstr(failure), "done 3"));
        } else {
            EXPECT_EQ(testing::readFile(paths[2]), third);
            EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
            EXPECT_EQ(result.stoppedAt, 2);
            EXPECT_THAT(view_.events.back(),
                        HasSubstr("| The run stopped at document 2 of 3: document 1 was changed, "
                                  "document 3 was not touched. Document 2 was not changed."));
            EXPECT_EQ(view_.events.size(), 5u);
        }
        EXPECT_EQ(testing::folderListing(dir_.path()).size(), 3u);
        fs::remove_all(dir_.path() / "d1.docx");
        fs::remove_all(dir_.path() / "d2.docx");
        fs::remove_all(dir_.path() / "d3.docx");
    }
}

// A save's note reaches the view of its run as the save is put in place, before the document is
// done; a save after the run tells that view nothing.
TEST_F(GroupCommitTest, ASavesNoteReachesTheViewOfItsRunOnly) {
    const std::vector<std::string> paths = documents(2);
    fs::create_hard_link(paths[1], dir_.path() / "other name.docx");
    run(paths, HookedOptions([](int) {}), false);
    EXPECT_THAT(view_.events,
                ElementsAre("starting 1", "starting 2",
                            "note d2.docx: the document has other names (hard links), which keep "
                            "the old content; only this name shows the edit.",
                            "done 1", "done 2", "message Done."));

    fs::create_hard_link(paths[1], dir_.path() / "third name.docx");
    docx::Package(paths[1]).save();
    EXPECT_EQ(view_.events.size(), 6u);
}

// A document is written while the run edits the next one: when its write fails (here a part it
// copies as stored fails its checksum, which only the write finds), that is its failure,
// reported in its place, and the documents after it are as a run that stopped there, or went
// on, would leave them.
TEST_F(GroupCommitTest, AWriteThatFailsWhileTheNextIsEditedIsThatDocumentsAlone) {
    for (const bool keepGoing : {true, false}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "stop");
        view_.events.clear();
        const std::vector<std::string> paths = documents(3);
        testing::lieAboutChecksum(paths[1], "word/fontTable.xml");
        const std::string second = testing::readFile(paths[1]);
        const std::string third = testing::readFile(paths[2]);
        const ApplyResult result = run(paths, HookedOptions([](int) {}), keepGoing);

        EXPECT_EQ(headerText(paths[0]), "Hello Header +");
        EXPECT_EQ(testing::readFile(paths[1]), second);
        EXPECT_EQ(result.failed, 1);
        std::vector<std::string> reported;
        for (const std::string& event : view_.events) {
            if (!event.starts_with("starting")) {
                reported.push_back(event);
            }
        }
        const auto failure =
            HasSubstr("failure d2.docx: the document is damaged: word/fontTable.xml fails its "
                      "checksum");
        if (keepGoing) {
            EXPECT_EQ(headerText(paths[2]), "Hello Header +");
            EXPECT_THAT(reported, ElementsAre("done 1", failure, "done 3"));
        } else {
            EXPECT_EQ(testing::readFile(paths[2]), third);
            EXPECT_EQ(result.stoppedAt, 2);
            EXPECT_THAT(reported,
                        ElementsAre("done 1", AllOf(failure, HasSubstr("document 1 was changed, "
                                                                       "document 3 was not "
                                                                       "touched"))));
        }
        EXPECT_EQ(testing::folderListing(dir_.path()),
                  (std::vector<std::string>{"d1.docx", "d2.docx", "d3.docx"}));
        for (const std::string& path : paths) {
            fs::remove(path);
        }
    }
}

// More documents than one batch holds: the first batch commits beside the run while the next
// documents are edited. Another program changes document 2 before its batch is handed over, so
// that commit fails it: it is reported in its place, every document is reported once and in
// list order, and a run that stops there leaves every later document untouched, those edited
// while the first batch committed included. The second document after the batch takes until
// that commit has ended, so the batch is reported before the third starts, and a stopped run
// edits no further.
TEST_F(GroupCommitTest, ABatchCommittedBesideTheRunReportsAndStopsInListOrder) {
    const int batch = static_cast<int>(docx::SaveGroupLimits{}.replacements);
    const int waits = batch + 2;
    const int documentCount = batch + 6;
    for (const bool keepGoing : {true, false}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "stop");
        view_.events.clear();
        const std::vector<std::string> paths = documents(documentCount);
        const std::string untouched = testing::readFile(paths[2]);
        std::string changed;
        const HookedOptions options([&](int document) {
            if (document == batch) {
                changed = testing::readFile(paths[1]);
                usleep(20000);
                testing::writeFile(paths[1], changed);
            }
            if (document == waits) {
                // The last document that batch puts in place, then time for its end.
                const std::string& last = paths[keepGoing ? batch - 1 : 0];
                for (int wait = 0; wait < 1000 && headerText(last) != "Hello Header +"; ++wait) {
                    usleep(10000);
                }
                usleep(300000);
            }
        });
        const ApplyResult result = run(paths, options, keepGoing);
        const auto at = [&](const std::string& event) {
            return std::find(view_.events.begin(), view_.events.end(), event) -
                   view_.events.begin();
        };

        EXPECT_EQ(testing::readFile(paths[1]), changed);
        std::vector<std::string> reported;
        int started = 0;
        for (const std::string& event : view_.events) {
            if (event.starts_with("starting")) {
                ++started;
                continue;
            }
            reported.push_back(event);
            if (event.starts_with("done ")) {
                // Reported only once it was edited.
                EXPECT_LE(std::stoi(event.substr(5)), started) << event;
            }
        }
        const auto failure = HasSubstr("failure d2.docx: another program changed the document");
        ASSERT_GE(reported.size(), 2u);
        EXPECT_EQ(reported[0], "done 1");
        EXPECT_THAT(reported[1], failure);
        if (keepGoing) {
            EXPECT_EQ(result.succeeded, documentCount - 1);
            // No "Done." after a failure.
            ASSERT_EQ(reported.size(), static_cast<std::size_t>(documentCount));
            EXPECT_LT(at("done " + std::to_string(batch)),
                      at("starting " + std::to_string(waits + 1)));
            for (int position = 3; position <= documentCount; ++position) {
                EXPECT_EQ(reported[static_cast<std::size_t>(position - 1)],
                          "done " + std::to_string(position));
                EXPECT_EQ(headerText(paths[static_cast<std::size_t>(position - 1)]),
                          "Hello Header +");
            }
        } else {
            EXPECT_EQ(reported.size(), 2u);
            EXPECT_EQ(started, waits);
            EXPECT_EQ(result.stoppedAt, 2);
            EXPECT_EQ(headerText(paths[0]), "Hello Header +");
            for (int position = 3; position <= documentCount; ++position) {
                EXPECT_EQ(testing::readFile(paths[static_cast<std::size_t>(position - 1)]),
                          untouched)
                    << position;
            }
        }
        EXPECT_EQ(testing::folderListing(dir_.path()).size(),
                  static_cast<std::size_t>(documentCount));
        for (const std::string& path : paths) {
            fs::remove(path);
        }
    }
}

} // namespace
} // namespace folioset::headerfooter
