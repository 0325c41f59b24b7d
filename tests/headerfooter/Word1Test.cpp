/*
 * Drives Word1 against a recording factory that logs each automation member it reaches as a
 * string, and compares those logs step by step. opening, copying and editing build the expected
 * call lists for the eight operations. Further tests cover restoring the view type, one
 * application instance per operation, stopping at a failing step, remembering a source that
 * failed, and the question CheckWordOpen asks about a running word processor or locked documents.
 */
#include "headerfooter/Word1.h"

#include "support/RecordingAutomation.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace folioset::headerfooter {
namespace {

using folioset::testing::AutomationLog;
using folioset::testing::FixedProcesses;
using folioset::testing::RecordingFactory;
using folioset::testing::ScriptedMessageBox;
using Calls = std::vector<std::string>;

const std::string kPath = "/docs/report.docx";
const std::string kSource = "/docs/letterhead.docx";
// Blanks at both ends, a CRLF and a tab inside check that the text is typed exactly as given.
const std::string kText = " Page\r\nfooter\tend ";

// The steps every operation shares: start the application, open the path, turn off separate odd
// and even headers, read the view type, set view type 3, then seek the story. In the table below,
// seekView is "9" for header operations and "10" for footer ones.
Calls opening(const std::string& path, const std::string& seekView) {
    return {"CreateObject(Word.Application)",
            "Documents.Open(" + path + ")",
            "Document.PageSetup.OddAndEvenPagesHeaderFooter=False",
            "Document.ActiveWindow.View.Type",
            "Document.ActiveWindow.View.Type=3",
            "Document.ActiveWindow.ActivePane.View.SeekView=" + seekView};
}

// The copy reaches the selection through the pane and never saves.
Calls copying(const std::string& path, const std::string& seekView) {
    // Unlike an edit, a copy leaves SeekView alone, writes back the view type and marks the
    // document saved before quitting with alerts off, so the quit does not write the source.
    Calls calls = opening(path, seekView);
    calls.insert(calls.end(), {"Document.ActiveWindow.ActivePane.Selection.WholeStory",
                               "Document.ActiveWindow.ActivePane.Selection.Copy",
                               "Document.ActiveWindow.View.Type=1", "ActiveDocument.Saved=True",
                               "Application.Application.DisplayAlerts=False", "Application.Quit"});
    return calls;
}

// The edits reach the selection through the window, then save over the same path.
Calls editing(const std::string& path, const std::string& seekView, const Calls& steps) {
    // Each step is prefixed with the window's selection; afterwards SeekView is reset to 0 and the
    // view type written back before the save. The "View.Type=1" is the value the recording log
    // returns for the earlier read by default.
    Calls calls = opening(path, seekView);
    for (const auto& step : steps) {
        calls.push_back("Document.ActiveWindow.Selection." + step);
    }
    calls.insert(calls.end(), {"Document.ActiveWindow.ActivePane.View.SeekView=0",
                               "Document.ActiveWindow.View.Type=1",
                               "Application.Application.DisplayAlerts=False",
                               "ActiveDocument.SaveAs(" + path + ")", "Application.Quit"});
    return calls;
}

// One operation: the call to make and the exact call list it must produce.
struct OperationCase {
    const char* name;
    std::function<void(Word1&)> call;
    Calls expected;
};

class Word1CallOrderTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Word1CallOrderTest, FollowsTheStepsOneByOne) {
    AutomationLog log;
    RecordingFactory factory(log);
    ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const FixedProcesses noWordProcessor;
    Word1 word1(factory, box, noWordProcessor);

    GetParam().call(word1);

    // ElementsAreArray demands the same calls in the same order, with nothing extra.
    EXPECT_THAT(log.calls, ::testing::ElementsAreArray(GetParam().expected));
    // None of the eight operations asks the user anything; asking is left to CheckWordOpen.
    EXPECT_TRUE(box.asked.empty());
}

// The text sits between the quotes with no escaping, so the CR, LF and tab of kText appear as they
// are.
const std::string kTyped = "TypeText(Text:=\"" + kText + "\")";

// Append moves to the story end with EndKey(Unit:=6) and types. Replace selects the whole story,
// deletes it with a backspace and types. The paste operations delete the same way and paste, and
// PasteFooter alone clears formatting first.
INSTANTIATE_TEST_SUITE_P(
    EightOperations, Word1CallOrderTest,
    ::testing::Values(
        OperationCase{"CopyHeaderFromFile", [](Word1& w) { w.CopyHeaderFromFile(kSource); },
                      copying(kSource, "9")},
        OperationCase{"CopyFooterFromFile", [](Word1& w) { w.CopyFooterFromFile(kSource); },
                      copying(kSource, "10")},
        OperationCase{"AppendToHeader", [](Word1& w) { w.AppendToHeader(kPath, kText); },
                      editing(kPath, "9", {"EndKey(Unit:=6)", kTyped})},
        OperationCase{"ReplaceHeader", [](Word1& w) { w.ReplaceHeader(kPath, kText); },
                      editing(kPath, "9", {"WholeStory", "TypeBackspace", kTyped})},
        OperationCase{"PasteHeader", [](Word1& w) { w.PasteHeader(kPath); },
                      editing(kPath, "9", {"WholeStory", "TypeBackspace", "Paste"})},
        OperationCase{"AppendToFooter", [](Word1& w) { w.AppendToFooter(kPath, kText); },
                      editing(kPath, "10", {"EndKey(Unit:=6)", kTyped})},
        OperationCase{"ReplaceFooter", [](Word1& w) { w.ReplaceFooter(kPath, kText); },
                      editing(kPath, "10", {"WholeStory", "TypeBackspace", kTyped})},
        OperationCase{
            "PasteFooter", [](Word1& w) { w.PasteFooter(kPath); },
            editing(kPath, "10", {"WholeStory", "TypeBackspace", "ClearFormatting", "Paste"})}),
    [](const auto& row) { return std::string(row.param.name); });

// The log now reports web view for the read, so the edit must write back 6, the value it read, and
// never a fixed 1.
TEST(Word1Test, RestoresTheViewTypeReadBeforeTheEdit) {
    AutomationLog log;
    log.viewType = word::wdWebView;
    RecordingFactory factory(log);
    ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const FixedProcesses noWordProcessor;
    Word1 word1(factory, box, noWordProcessor);

    word1.ReplaceFooter(kPath, "x");

    EXPECT_THAT(log.calls, ::testing::Contains("Document.ActiveWindow.View.Type=6"));
    EXPECT_THAT(log.calls,
                ::testing::Not(::testing::Contains("Document.ActiveWindow.View.Type=1")));
}

// Three operations give three starts and three quits, so no application stays open between calls,
// and the copied header outlives the instance that copied it.
TEST(Word1Test, EveryOperationStartsItsOwnInstance) {
    AutomationLog log;
    RecordingFactory factory(log);
    ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const FixedProcesses noWordProcessor;
    Word1 word1(factory, box, noWordProcessor);

    word1.CopyHeaderFromFile(kSource);
    word1.PasteHeader(kPath);
    word1.AppendToFooter(kPath, "");

    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "CreateObject(Word.Application)"), 3);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Application.Quit"), 3);
}

// failAt names the logged call at which the recording log throws.
struct FailureCase {
    const char* name;
    std::string failAt;
};

class Word1FailureTest : public ::testing::TestWithParam<FailureCase> {};

// A failing member ends the operation: nothing after it runs, above all no save and no quit.
TEST_P(Word1FailureTest, SkipsEveryStepAfterTheFailingOne) {
    AutomationLog log;
    // The failing call itself is logged, so it must be the last entry and must appear exactly
    // once: Word1 neither retries it nor reaches a later member.
    log.failAt = GetParam().failAt;
    RecordingFactory factory(log);
    ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const FixedProcesses noWordProcessor;
    Word1 word1(factory, box, noWordProcessor);

    // The failure must come out as Error and not as any other exception type.
    EXPECT_THROW(word1.ReplaceHeader(kPath, "new"), Error);

    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back(), GetParam().failAt);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), GetParam().failAt), 1);
}

// The failing points run from starting the application through opening, seeking and typing to the
// save, so a failure at any of them skips the quit.
INSTANTIATE_TEST_SUITE_P(
    Steps, Word1FailureTest,
    ::testing::Values(FailureCase{"Create", "CreateObject(Word.Application)"},
                      FailureCase{"Open", "Documents.Open(" + kPath + ")"},
                      FailureCase{"SeekView", "Document.ActiveWindow.ActivePane.View.SeekView=9"},
                      FailureCase{"TypeText",
                                  "Document.ActiveWindow.Selection.TypeText(Text:=\"new\")"},
                      FailureCase{"SaveAs", "ActiveDocument.SaveAs(" + kPath + ")"}),
    [](const auto& row) { return std::string(row.param.name); });

// A source that failed once, whether at its own opening or when the target's engine read it to
// paste, is not read again: every later document fails at once with the same reason.
TEST(Word1Test, ASourceThatFailedFailsTheLaterDocumentsAtOnce) {
    // Two failure points are checked: opening the source while copying it, or the Paste while the
    // target is being edited. failPath ties the failure to the source path.
    const std::string source = "/src/letterhead.docx";
    for (const std::string& failAt :
         {"Documents.Open(" + source + ")", std::string("Document.ActiveWindow.Selection.Paste")}) {
        SCOPED_TRACE(failAt);
        AutomationLog log;
        log.failAt = failAt;
        log.failPath = source;
        RecordingFactory factory(log);
        ScriptedMessageBox box(MessageBoxAnswer::Yes);
        const FixedProcesses noWordProcessor;
        Word1 word1(factory, box, noWordProcessor);
        std::string firstReason;
        // One of the two calls must throw; reaching FAIL means neither did.
        try {
            word1.CopyHeaderFromFile(source);
            word1.PasteHeader("/a.docx");
            FAIL() << "the source's failure was not raised";
        } catch (const Error& error) {
            firstReason = error.what();
        }

        // The retry must throw with the same message and with the source as path, without adding
        // any automation call to the log.
        const std::size_t callsSoFar = log.calls.size();
        try {
            word1.CopyHeaderFromFile(source);
            FAIL() << "the failed source was read again";
        } catch (const Error& error) {
            // The source is reported even when the first failure happened during the Paste into
            // /a.docx.
            EXPECT_EQ(error.path(), source);
            EXPECT_EQ(error.what(), firstReason);
        }
        EXPECT_EQ(log.calls.size(), callsSoFar);
    }
}

// wordRunning chooses the process list, answer is what the box returns, and the two expected
// fields give CheckWordOpen's result and whether a question was shown.
struct QuestionCase {
    const char* name;
    bool wordRunning;
    MessageBoxAnswer answer;
    bool expectedCancel;
    bool expectedAsked;
};

class CheckWordOpenTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(CheckWordOpenTest, AsksOnlyWhenAWordProcessorRuns) {
    AutomationLog log;
    RecordingFactory factory(log);
    ScriptedMessageBox box(GetParam().answer);
    // withWordProcessor supplies a process that describes itself as "LibreOffice is running."; the
    // empty FixedProcesses lists none.
    const FixedProcesses processes =
        GetParam().wordRunning ? FixedProcesses::withWordProcessor() : FixedProcesses();
    Word1 word1(factory, box, processes);

    EXPECT_EQ(word1.IsWordRunning(), GetParam().wordRunning);
    // CheckWordOpen returns true when the user cancels, which only the row that answers No to a
    // shown question expects.
    EXPECT_EQ(word1.CheckWordOpen({}), GetParam().expectedCancel);

    if (GetParam().expectedAsked) {
        ASSERT_EQ(box.asked.size(), 1U);
        EXPECT_EQ(box.asked[0], "Word may be open. It is recommended that you close Word "
                                "first.\r\n\r\nLibreOffice is running.\r\n\r\nWould you "
                                "like to proceed anyway?");
        // The question defaults to Yes, and the check itself starts no application.
        EXPECT_EQ(box.defaults[0], MessageBoxAnswer::Yes);
    } else {
        EXPECT_TRUE(box.asked.empty());
    }
    EXPECT_TRUE(log.calls.empty());
}

// When nothing is running, the No answer is never used: no question is shown and the result is
// false.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckWordOpenTest,
    ::testing::Values(QuestionCase{"NotRunning", false, MessageBoxAnswer::No, false, false},
                      QuestionCase{"RunningProceed", true, MessageBoxAnswer::Yes, false, true},
                      QuestionCase{"RunningDecline", true, MessageBoxAnswer::No, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Documents another editor has open are named in the question, which is asked even when no
// word processor shows among the processes (the editor may run on another machine).
TEST(CheckWordOpenLockFiles, NamesTheDocumentsOpenInAnotherEditor) {
    const folioset::testing::TempDir dir;
    // Creates a one-byte file in the temporary folder and returns its full path.
    const auto touch = [&](const std::string& name) {
        std::ofstream(dir.file(name)) << "x";
        return dir.file(name);
    };
    const std::string word = touch("quarterly.docx");
    // Word's lock for quarterly.docx drops the first two letters of the name; ".~lock.a.docx#" is
    // LibreOffice's lock for a.docx.
    touch("~$arterly.docx");
    const std::string office = touch("a.docx");
    touch(".~lock.a.docx#");
    const std::string free = touch("free.docx");
    // A near miss for free.docx: the name without its first two letters would be "ee.docx", and
    // the extra x keeps the file from matching.
    touch("~$ee.docxx");

    AutomationLog log;
    RecordingFactory factory(log);
    ScriptedMessageBox box(MessageBoxAnswer::No);
    const FixedProcesses processes;
    Word1 word1(factory, box, processes);
    // A list with no locked document shows no question and returns false, even though the box
    // would answer No.
    EXPECT_FALSE(word1.CheckWordOpen({free}));
    EXPECT_TRUE(box.asked.empty());
    // Locked documents trigger the question with no word processor running; they are listed one
    // per line in the order given, free is skipped, and No gives true.
    EXPECT_TRUE(word1.CheckWordOpen({word, free, office}));
    ASSERT_EQ(box.asked.size(), 1U);
    EXPECT_EQ(box.asked[0], "Word may be open. It is recommended that you close Word first.\r\n\r\n"
                            "These documents are open in another program, which would save its "
                            "own copy over the edit:\r\n" +
                                word + "\r\n" + office +
                                "\r\n\r\nWould you like to proceed anyway?");
}

} // namespace
} // namespace folioset::headerfooter
