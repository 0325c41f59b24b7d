/*
 * Tests BatchApply by giving it recording doubles for the Word operations, the options and the
 * view. All three append to one shared event list, so each test can match the exact interleaving
 * of calls. ApplyRun owns that list and the operations and view doubles. Each apply call builds a
 * fresh ListOf and RecordingOptions and keeps the returned ApplyResult. Parameterised suites cover
 * hold/write/drop pairing, progress values, the operations each action plans, and describeStop
 * wording. Plain tests cover the empty list, declining the Word question, a failure that stops the
 * run or lets it go on, and the real Word1 question's order.
 */
#include "headerfooter/BatchApply.h"
#include "support/TestNames.h"

#include "headerfooter/Word1.h"
#include "support/RecordingAutomation.h"
#include "support/ScriptedDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace folioset::headerfooter {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Events = std::vector<std::string>;

// Operations, options and view all write into one list of events, so the tests see how the
// run interleaves them.
class RecordingOperations : public WordOperations {
  public:
    // Keeps a reference to the events list, so that list must outlive this object; ApplyRun
    // declares its list first for this reason.
    explicit RecordingOperations(Events& events) : events_(events) {}

    void CopyHeaderFromFile(const std::string& s) override {
        record("CopyHeaderFromFile(" + s + ")");
    }
    void CopyFooterFromFile(const std::string& s) override {
        record("CopyFooterFromFile(" + s + ")");
    }
    // Arguments are joined with commas, so an empty text shows as a trailing comma, as in
    // AppendToHeader(/a.docx,) under kDefaults.
    void AppendToHeader(const std::string& p, const std::string& t) override {
        record("AppendToHeader(" + p + "," + t + ")");
    }
    void ReplaceHeader(const std::string& p, const std::string& t) override {
        record("ReplaceHeader(" + p + "," + t + ")");
    }
    void PasteHeader(const std::string& p) override { record("PasteHeader(" + p + ")"); }
    void AppendToFooter(const std::string& p, const std::string& t) override {
        record("AppendToFooter(" + p + "," + t + ")");
    }
    void ReplaceFooter(const std::string& p, const std::string& t) override {
        record("ReplaceFooter(" + p + "," + t + ")");
    }
    void PasteFooter(const std::string& p) override { record("PasteFooter(" + p + ")"); }
    // Hold, write and drop go through recordHold. They show up, and can be made to throw via
    // failAt, only when recordHolds is set.
    void holdDocument(const std::string& p) override { recordHold("hold(" + p + ")"); }
    void writeHeldDocument(const std::string& p) override { recordHold("write(" + p + ")"); }
    void dropHeldDocument(const std::string& p) override { recordHold("drop(" + p + ")"); }
    // Pushes straight onto the list rather than through record, so failAt can never make the
    // question throw. The event has no '(' so operationsOf leaves it out.
    bool CheckWordOpen(const std::vector<std::string>&) override {
        events_.push_back("CheckWordOpen");
        return declineAtWordQuestion;
    }

    // When true, the run ends right after the question with outcome Declined and no operation
    // calls.
    bool declineAtWordQuestion = false;
    // The operation call that raises folioset::Error, or a plain std::exception when
    // `failWithPlainException` is set.
    std::string failAt;
    bool failWithPlainException = false;
    // Whether holding a document's saves shows among the events.
    bool recordHolds = false;

  private:
    void recordHold(const std::string& call) {
        if (recordHolds) {
            record(call);
        }
    }

    // The call is recorded before the failAt check, so the failing call itself appears last in the
    // events, as every failing HoldCase row expects. The match is on the exact text, arguments
    // included. An empty failAt never matches, because each recorded call has text.
    void record(const std::string& call) {
        events_.push_back(call);
        if (call != failAt) {
            return;
        }
        if (failWithPlainException) {
            throw std::runtime_error("out of memory");
        }
        // The error names /src/source.docx whichever call failed. That is why failure lines read
        // "/b.docx: /src/source.docx: ..." even when AppendToHeader is the failing call.
        throw Error("/src/source.docx", "the file does not exist.");
    }

    Events& events_;
};

// Positions are 1-based: itemText(1) returns the first path. Any position outside 1..count throws
// std::out_of_range from at().
class ListOf : public DocumentList {
  public:
    explicit ListOf(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string itemText(int position) const override {
        return paths_.at(static_cast<std::size_t>(position - 1));
    }

  private:
    std::vector<std::string> paths_;
};

class RecordingOptions : public OptionsSource {
  public:
    RecordingOptions(Events& events, HeaderFooterOptions options)
        : events_(events), options_(std::move(options)) {}
    // Each call records "derive header" or "derive footer". The expected events therefore show
    // each side read once per document, just before that side's operations.
    HeaderFooterSide header() const override {
        events_.push_back("derive header");
        return options_.header;
    }
    HeaderFooterSide footer() const override {
        events_.push_back("derive footer");
        return options_.footer;
    }

  private:
    Events& events_;
    HeaderFooterOptions options_;
};

class RecordingView : public ApplyView {
  public:
    explicit RecordingView(Events& events) : events_(events) {}
    void setMousePointer(int pointer) override {
        events_.push_back("pointer " + std::to_string(pointer));
    }
    // The stream prints 100.0F as "progress 100" and 0 as "progress 0". The raw float is also kept
    // in progressValues so tests can compare exact values.
    void setProgressValue(float value) override {
        std::ostringstream text;
        text << "progress " << value;
        events_.push_back(text.str());
        progressValues.push_back(value);
    }
    void showMessage(const std::string& text) override { events_.push_back("message " + text); }
    // The stopped text is added after " | " only when it is not empty. A failure under keepGoing
    // therefore shows the document and reason alone.
    void reportFailure(const std::string& documentPath, const Error& error,
                       const std::string& stopped) override {
        events_.push_back("failure " + describeFailure(documentPath, error) +
                          (stopped.empty() ? "" : " | " + stopped));
    }
    void documentStarting(int position, int count, const std::string& path) override {
        events_.push_back("starting " + std::to_string(position) + "/" + std::to_string(count) +
                          " " + path);
    }
    void documentNote(const std::string& path, const std::string& note) override {
        events_.push_back("note " + path + ": " + note);
    }

    std::vector<float> progressValues;

  private:
    Events& events_;
};

// Both sides append empty text with no source file, giving the calls AppendToHeader(path,) and
// AppendToFooter(path,).
const HeaderFooterOptions kDefaults{{HeaderFooterAction::Append, "", ""},
                                    {HeaderFooterAction::Append, "", ""}};

Events only(const Events& events, const std::string& prefix) {
    Events selected;
    for (const auto& event : events) {
        if (event.starts_with(prefix)) {
            selected.push_back(event);
        }
    }
    return selected;
}

// Keeps events containing '(' — the operation calls, plus hold/write/drop when recorded. None of
// the pointer, progress, message, starting, derive, failure or CheckWordOpen events in these tests
// contains '('.
Events operationsOf(const Events& events) {
    Events selected;
    for (const auto& event : events) {
        if (event.find('(') != std::string::npos) {
            selected.push_back(event);
        }
    }
    return selected;
}

// The events list is declared first so it exists before the two doubles that bind a reference to
// it; members initialise in declaration order.
struct ApplyRun {
    Events events;
    RecordingOperations operations{events};
    RecordingView view{events};
    ApplyResult result;

    // The list and options source live only for this call. Default runOptions make the first
    // failure stop the run, as AFailureStopsTheRunAtThatDocument shows.
    void apply(std::vector<std::string> paths, const HeaderFooterOptions& options,
               ApplyRunOptions runOptions = {}) {
        const ListOf list(std::move(paths));
        const RecordingOptions source(events, options);
        result = BatchApply(operations, list, source, view, runOptions);
    }
};

// The Word question comes before the list is counted. An empty list then gets no progress value
// before the message, only the closing reset to pointer 0 and progress 0.
TEST(BatchApplyTest, EmptyListSaysNoFilesAddedAfterTheWordQuestion) {
    ApplyRun run;
    run.apply({}, kDefaults);
    EXPECT_THAT(run.events, ElementsAre("pointer 11", "CheckWordOpen", "message No files added.",
                                        "pointer 0", "progress 0"));
    EXPECT_EQ(run.result.outcome, ApplyOutcome::NoFiles);
}

// Declining shows no message; the run goes straight to the idle pointer and progress reset.
TEST(BatchApplyTest, DecliningTheWordQuestionEndsTheRunSilently) {
    ApplyRun run;
    run.operations.declineAtWordQuestion = true;
    run.apply({"/a.docx"}, kDefaults);
    EXPECT_THAT(run.events, ElementsAre("pointer 11", "CheckWordOpen", "pointer 0", "progress 0"));
    EXPECT_EQ(run.result.outcome, ApplyOutcome::Declined);
}

// Traces one document: pointer 11 before the question, progress 100 (position 1 of 1), then each
// side derived just before its operation, then "Done." and the reset.
TEST(BatchApplyTest, OneDocumentWithTheDefaultOptions) {
    ApplyRun run;
    run.apply({"/a.docx"}, kDefaults);
    EXPECT_THAT(run.events,
                ElementsAre("pointer 11", "CheckWordOpen", "progress 100", "pointer 11",
                            "pointer 11", "starting 1/1 /a.docx", "derive header",
                            "AppendToHeader(/a.docx,)", "derive footer", "AppendToFooter(/a.docx,)",
                            "pointer 11", "message Done.", "pointer 0", "progress 0"));
    EXPECT_EQ(run.result.outcome, ApplyOutcome::Finished);
    EXPECT_EQ(run.result.succeeded, 1);
    EXPECT_EQ(run.result.failed, 0);
}

// An empty failAt means nothing fails. The expected list is compared against operationsOf,
// hold/write/drop included.
struct HoldCase {
    const char* name;
    HeaderFooterOptions options;
    std::string failAt;
    Events expected;
};

// Lets gtest print a row by its name in failure output.
void PrintTo(const HoldCase& row, std::ostream* os) {
    *os << row.name;
}

class BatchApplyHoldTest : public ::testing::TestWithParam<HoldCase> {};

// Both sides make one write; when either fails, the held edit is dropped and nothing of the
// document is written.
TEST_P(BatchApplyHoldTest, BothSidesAreWrittenOnceOrNotAtAll) {
    ApplyRun run;
    run.operations.recordHolds = true;
    run.operations.failAt = GetParam().failAt;
    run.apply({"/a.docx"}, GetParam().options);
    EXPECT_THAT(operationsOf(run.events), ElementsAreArray(GetParam().expected));
    // Exactly one failure whenever failAt is set, including WriteFails, where both edits succeed
    // but the single write throws.
    EXPECT_EQ(run.result.failed, GetParam().failAt.empty() ? 0 : 1);
}

// The header is copied from /h.docx and then pasted; the footer is replaced with F. In HeaderFails
// the copy throws, so no paste or footer call follows before the drop.
const HeaderFooterOptions kFromFile{{HeaderFooterAction::UseFromFile, "", "/h.docx"},
                                    {HeaderFooterAction::Replace, "F", ""}};
// A None side makes no call, but the held document is still written once.
const HeaderFooterOptions kHeaderOnly{{HeaderFooterAction::Append, "H", ""},
                                      {HeaderFooterAction::None, "", ""}};
const HeaderFooterOptions kFooterOnly{{HeaderFooterAction::None, "", ""},
                                      {HeaderFooterAction::Append, "F", ""}};

// WriteFails expects no drop after the failed write; the events stop at write(/a.docx).
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchApplyHoldTest,
    ::testing::Values(HoldCase{"BothSides",
                               kDefaults,
                               "",
                               {"hold(/a.docx)", "AppendToHeader(/a.docx,)",
                                "AppendToFooter(/a.docx,)", "write(/a.docx)"}},
                      HoldCase{"FooterFails",
                               kFromFile,
                               "ReplaceFooter(/a.docx,F)",
                               {"hold(/a.docx)", "CopyHeaderFromFile(/h.docx)",
                                "PasteHeader(/a.docx)", "ReplaceFooter(/a.docx,F)",
                                "drop(/a.docx)"}},
                      HoldCase{"HeaderFails",
                               kFromFile,
                               "CopyHeaderFromFile(/h.docx)",
                               {"hold(/a.docx)", "CopyHeaderFromFile(/h.docx)", "drop(/a.docx)"}},
                      HoldCase{"WriteFails",
                               kDefaults,
                               "write(/a.docx)",
                               {"hold(/a.docx)", "AppendToHeader(/a.docx,)",
                                "AppendToFooter(/a.docx,)", "write(/a.docx)"}},
                      HoldCase{"HeaderOnly",
                               kHeaderOnly,
                               "",
                               {"hold(/a.docx)", "AppendToHeader(/a.docx,H)", "write(/a.docx)"}},
                      HoldCase{"FooterOnly",
                               kFooterOnly,
                               "",
                               {"hold(/a.docx)", "AppendToFooter(/a.docx,F)", "write(/a.docx)"}}),
    [](const auto& row) { return std::string(row.param.name); });

// expected holds the progress values for positions 1..documents; the test adds the final reset to
// 0 itself.
struct ProgressCase {
    int documents;
    std::vector<float> expected;
};

class BatchApplyProgressTest : public ::testing::TestWithParam<ProgressCase> {};

// The value is set before each document's work, so it reaches 100 when the last one begins.
TEST_P(BatchApplyProgressTest, StandsAtPositionPlusOneOverCountPlusOne) {
    ApplyRun run;
    std::vector<std::string> paths;
    for (int i = 1; i <= GetParam().documents; ++i) {
        paths.push_back("/doc" + std::to_string(i) + ".docx");
    }
    run.apply(paths, kDefaults);

    // The trailing 0 is the reset at the end of the run. The values follow
    // (position+1)/(count+1)*100: for 3 documents, 2/4, 3/4, 4/4 give 50, 75, 100.
    std::vector<float> expected = GetParam().expected;
    expected.push_back(0.0F);
    // events.at(2) is the first progress event, after "pointer 11" and "CheckWordOpen".
    // std::to_string of the int, such as "50", matches the stream's text for whole values.
    EXPECT_THAT(run.view.progressValues, ElementsAreArray(expected));
    // Each value is set before that document's first operation.
    EXPECT_EQ(run.events.at(2), "progress " + std::to_string(static_cast<int>(expected[0])));
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchApplyProgressTest,
                         ::testing::Values(ProgressCase{1, {100.0F}},
                                           ProgressCase{3, {50.0F, 75.0F, 100.0F}},
                                           ProgressCase{4, {40.0F, 60.0F, 80.0F, 100.0F}}),
                         folioset::testing::rowNameBy([](const ProgressCase& row) {
                             return std::to_string(row.documents) + "_documents";
                         }));

// (1,2): 2/3*100 in double is 66.666…, which becomes 66.666664F when stored as float. (2,2): 3/3
// gives exactly 100. (1,6) is checked against the same double-then-cast route.
TEST(BatchApplyTest, ProgressIsWorkedOutInDoubleAndStoredInSingle) {
    EXPECT_EQ(progressValue(1, 2), 66.666664F);
    EXPECT_EQ(progressValue(2, 2), 100.0F);
    EXPECT_EQ(progressValue(1, 6), static_cast<float>(2.0 / 7.0 * 100.0));
}

struct PlanCase {
    const char* name;
    HeaderFooterOptions options;
    Events expected;
};

class BatchApplyPlanTest : public ::testing::TestWithParam<PlanCase> {};

// Two documents, so each document repeats its full plan, re-copying from the source file, with the
// header side before the footer side.
TEST_P(BatchApplyPlanTest, CallsTheOperationsOfThePlanHeaderFirst) {
    ApplyRun run;
    run.apply({"/a.docx", "/b.docx"}, GetParam().options);
    EXPECT_THAT(operationsOf(run.events), ElementsAreArray(GetParam().expected));
    EXPECT_THAT(only(run.events, "message"), ElementsAre("message Done."));
}

// The Replace row's file path is ignored, and a None side ignores both its text and file.
// Default-constructed options make no operation call, yet the run still ends with "Done.".
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchApplyPlanTest,
    ::testing::Values(
        PlanCase{"HeaderFromFileFooterReplace",
                 {{HeaderFooterAction::UseFromFile, "", "/src/h.docx"},
                  {HeaderFooterAction::Replace, "Page\r\n2", ""}},
                 {"CopyHeaderFromFile(/src/h.docx)", "PasteHeader(/a.docx)",
                  "ReplaceFooter(/a.docx,Page\r\n2)", "CopyHeaderFromFile(/src/h.docx)",
                  "PasteHeader(/b.docx)", "ReplaceFooter(/b.docx,Page\r\n2)"}},
        PlanCase{"BothSidesFromFiles",
                 {{HeaderFooterAction::UseFromFile, "", "/src/h.docx"},
                  {HeaderFooterAction::UseFromFile, "", "/src/f.docx"}},
                 {"CopyHeaderFromFile(/src/h.docx)", "PasteHeader(/a.docx)",
                  "CopyFooterFromFile(/src/f.docx)", "PasteFooter(/a.docx)",
                  "CopyHeaderFromFile(/src/h.docx)", "PasteHeader(/b.docx)",
                  "CopyFooterFromFile(/src/f.docx)", "PasteFooter(/b.docx)"}},
        PlanCase{"ReplaceHeaderAppendFooter",
                 {{HeaderFooterAction::Replace, "Title", "/ignored.docx"},
                  {HeaderFooterAction::Append, " - end", ""}},
                 {"ReplaceHeader(/a.docx,Title)", "AppendToFooter(/a.docx, - end)",
                  "ReplaceHeader(/b.docx,Title)", "AppendToFooter(/b.docx, - end)"}},
        PlanCase{"HeaderOnly",
                 {{HeaderFooterAction::Append, "x", ""}, {HeaderFooterAction::None, "y", "/z"}},
                 {"AppendToHeader(/a.docx,x)", "AppendToHeader(/b.docx,x)"}},
        PlanCase{"NothingToDo", {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Duplicate paths are not merged; each listing gets its own pass.
TEST(BatchApplyTest, APathListedTwiceIsProcessedTwice) {
    ApplyRun run;
    run.apply({"/a.docx", "/a.docx"}, kDefaults);
    EXPECT_EQ(only(run.events, "AppendToHeader(/a.docx").size(), 2U);
}

// Failing at b's paste comes after b's copy from file. b's footer is never tried, c is never
// started, and only a counts as succeeded.
TEST(BatchApplyTest, AFailureStopsTheRunAtThatDocument) {
    ApplyRun run;
    run.operations.failAt = "PasteHeader(/b.docx)";
    run.apply({"/a.docx", "/b.docx", "/c.docx"},
              {{HeaderFooterAction::UseFromFile, "", "/src/source.docx"},
               {HeaderFooterAction::Append, "f", ""}});

    EXPECT_THAT(operationsOf(run.events),
                ElementsAre("CopyHeaderFromFile(/src/source.docx)", "PasteHeader(/a.docx)",
                            "AppendToFooter(/a.docx,f)", "CopyHeaderFromFile(/src/source.docx)",
                            "PasteHeader(/b.docx)"));
    // Reported with the document's path and the reason; no "Done.", and the window is idle.
    const Events tail(run.events.end() - 3, run.events.end());
    EXPECT_THAT(tail, ElementsAre("failure /b.docx: /src/source.docx: the file does not exist. | "
                                  "The run stopped at document 2 of 3: document 1 was changed, "
                                  "document 3 was not touched. Document 2 was not changed.",
                                  "pointer 0", "progress 0"));
    EXPECT_TRUE(only(run.events, "message").empty());
    EXPECT_EQ(run.result.outcome, ApplyOutcome::Stopped);
    EXPECT_EQ(run.result.succeeded, 1);
    EXPECT_EQ(run.result.failed, 1);
}

// The runtime_error text "out of memory" reaches the report as "out of memory." under the
// document's path. With no hold recording, only the two edits show as operations.
TEST(BatchApplyTest, AnUnforeseenExceptionIsReportedAsTheDocumentsFailure) {
    ApplyRun run;
    run.operations.failAt = "AppendToFooter(/a.docx,)";
    run.operations.failWithPlainException = true;
    run.apply({"/a.docx", "/b.docx"}, kDefaults);

    EXPECT_THAT(only(run.events, "failure"),
                ElementsAre("failure /a.docx: out of memory. | The run stopped at document 1 of 2: "
                            "document 2 was not touched. Document 1 was not changed."));
    // Both sides or neither: the held header is dropped with the failed footer, never written
    // on its own.
    EXPECT_THAT(operationsOf(run.events),
                ElementsAre("AppendToHeader(/a.docx,)", "AppendToFooter(/a.docx,)"));
    EXPECT_EQ(run.events.back(), "progress 0");
    EXPECT_EQ(run.result.outcome, ApplyOutcome::Stopped);
}

// With keepGoing, b's failed header stops b's footer, but c gets both sides. The outcome stays
// Finished while counting 2 succeeded and 1 failed.
TEST(BatchApplyTest, KeepGoingReportsTheFailureAndGoesOn) {
    ApplyRun run;
    run.operations.failAt = "AppendToHeader(/b.docx,x)";
    run.apply({"/a.docx", "/b.docx", "/c.docx"},
              {{HeaderFooterAction::Append, "x", ""}, {HeaderFooterAction::Append, "y", ""}},
              ApplyRunOptions{.keepGoing = true});

    EXPECT_THAT(operationsOf(run.events),
                ElementsAre("AppendToHeader(/a.docx,x)", "AppendToFooter(/a.docx,y)",
                            "AppendToHeader(/b.docx,x)", "AppendToHeader(/c.docx,x)",
                            "AppendToFooter(/c.docx,y)"));
    EXPECT_THAT(only(run.events, "failure"),
                ElementsAre("failure /b.docx: /src/source.docx: the file does not exist."));
    // "Done." claims every document was done, which is not so.
    EXPECT_TRUE(only(run.events, "message").empty());
    EXPECT_THAT(Events(run.events.end() - 2, run.events.end()),
                ElementsAre("pointer 0", "progress 0"));
    EXPECT_EQ(run.result.outcome, ApplyOutcome::Finished);
    // documents counts every listed document, the failed one included.
    EXPECT_EQ(run.result.documents, 3);
    EXPECT_EQ(run.result.succeeded, 2);
    EXPECT_EQ(run.result.failed, 1);
}

// With the real Word question: a running word processor is asked about before the list is
// even looked at.
TEST(BatchApplyTest, WordQuestionComesBeforeNoFilesAdded) {
    // Uses the real Word1 with a running word processor and a box answering Yes. The box is asked
    // once, the run then finds the list empty, and no automation call is logged.
    folioset::testing::AutomationLog log;
    folioset::testing::RecordingFactory factory(log);
    folioset::testing::ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const auto processes = folioset::testing::FixedProcesses::withWordProcessor();
    Word1 word1(factory, box, processes);
    Events events;
    RecordingView view(events);
    const ListOf empty({});

    const auto result = BatchApply(word1, empty, FixedOptions(kDefaults), view);

    EXPECT_EQ(box.asked.size(), 1U);
    // No CheckWordOpen event here, because Word1 is not the recording double; only the view's
    // events appear.
    EXPECT_THAT(events,
                ElementsAre("pointer 11", "message No files added.", "pointer 0", "progress 0"));
    EXPECT_EQ(result.outcome, ApplyOutcome::NoFiles);
    EXPECT_TRUE(log.calls.empty());
}

// at is the 1-based stopping position, count the list size. afterHeader marks a document whose
// header was applied but whose footer was not.
struct StopCase {
    const char* name;
    int at;
    int count;
    bool afterHeader;
    std::string text;
};

void PrintTo(const StopCase& row, std::ostream* os) {
    *os << row.name;
}

class DescribeStopTest : public ::testing::TestWithParam<StopCase> {};

// A stopped run says what it changed, so that nobody applies the same text twice.
TEST_P(DescribeStopTest, SaysWhichDocumentsWereChangedAndWhichNotTouched) {
    ApplyResult result;
    result.outcome = ApplyOutcome::Stopped;
    result.documents = GetParam().count;
    result.stoppedAt = GetParam().at;
    result.stoppedAfterHeader = GetParam().afterHeader;
    // Wording rules, traced through the rows. At 3 of 8, documents 1 to 2 were changed and 4 to 8
    // were not touched. At the first document the changed clause is dropped, and at the last the
    // not-touched clause is dropped. With 1 of 1 both clauses go and the sentence ends with a
    // period.
    EXPECT_EQ(describeStop(result), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DescribeStopTest,
    ::testing::Values(
        StopCase{"InTheMiddle", 3, 8, false,
                 "The run stopped at document 3 of 8: documents 1 to 2 were changed, documents "
                 "4 to 8 were not touched. Document 3 was not changed."},
        StopCase{"AtTheFirst", 1, 3, false,
                 "The run stopped at document 1 of 3: documents 2 to 3 were not touched. "
                 "Document 1 was not changed."},
        StopCase{"AtTheLast", 3, 3, true,
                 "The run stopped at document 3 of 3: documents 1 to 2 were changed. Document 3 "
                 "got its header but not its footer."},
        StopCase{"TheOnlyOne", 1, 1, false,
                 "The run stopped at document 1 of 1. Document 1 was not changed."}),
    [](const auto& row) { return std::string(row.param.name); });

// The document path is given once when the error names the same file. When the error names another
// file, both paths appear, the document's first.
TEST(BatchApplyTest, DescribeFailureNamesTheDocumentOnce) {
    EXPECT_EQ(describeFailure("/a.docx", Error("/a.docx", "it is not a Word document.")),
              "/a.docx: it is not a Word document.");
    EXPECT_EQ(describeFailure("/a.docx", Error("/s.docx", "it does not exist.")),
              "/a.docx: /s.docx: it does not exist.");
}

} // namespace
} // namespace folioset::headerfooter
