/*
 * Tests cli::run against recording doubles instead of a real word processor, so each test can
 * check both the messages and the automation calls made. An Invocation holds an AutomationLog,
 * FixedProcesses, terminal flags, standard input text and a state folder. Its run builds a
 * RecordingFactory over the log and calls cli::run with these values, then keeps standard output
 * and standard error. Tests read the log's call strings, such as "Documents.Open(...)", TypeText
 * and Paste, to see which documents were opened and what was typed. Parameterized suites cover
 * usage errors, lists of names, and the question asked when a word processor may be open;
 * CliFolderTest builds a folder tree on disk.
 */
#include "cli/Cli.h"

#include "core/Version.h"
#include "support/RecordingAutomation.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"
#include "support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace folioset::cli {
namespace {

using folioset::testing::AutomationLog;
using folioset::testing::FixedProcesses;
using folioset::testing::RecordingFactory;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Everything one call of the program needs, with defaults that mean no terminal, no input and no
// journal.
struct Invocation {
    AutomationLog log;
    FixedProcesses processes;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    std::string input;
    // Where the journal goes; empty keeps none.
    std::string stateFolder;
    std::string out;
    std::string err;

    int run(const std::vector<std::string>& args) {
        // A new factory is made on each run, but it records into the same log member.
        RecordingFactory factory(log);
        std::istringstream in(input);
        std::ostringstream outStream;
        std::ostringstream errStream;
        const Environment environment{factory, processes, inputIsTerminal, errorIsTerminal,
                                      stateFolder};
        const int status = cli::run(args, in, outStream, errStream, environment);
        out = outStream.str();
        err = errStream.str();
        return status;
    }

    // Collects the paths of every Documents.Open call in the order they were made.
    std::vector<std::string> opened() const {
        std::vector<std::string> paths;
        for (const auto& call : log.calls) {
            if (call.starts_with("Documents.Open(")) {
                // Drops the 15 characters of "Documents.Open(" and the closing parenthesis. For
                // example, "Documents.Open(/a.docx)" has 23 characters, and substr(15, 7) gives
                // "/a.docx".
                paths.push_back(call.substr(15, call.size() - 16));
            }
        }
        return paths;
    }
};

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const UsageCase& row, std::ostream* os) {
    *os << row.name;
}

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Each usage error must mention --help, print nothing on standard output and make no automation
// call.
TEST_P(CliUsageTest, WrongUsageExitsWithTwoAndTouchesNothing) {
    Invocation cli;
    EXPECT_EQ(cli.run(GetParam().args), kExitUsage);
    EXPECT_THAT(cli.err, HasSubstr("folioset-cli: " + GetParam().message));
    EXPECT_THAT(cli.err, HasSubstr("--help"));
    EXPECT_TRUE(cli.out.empty());
    EXPECT_TRUE(cli.log.calls.empty());
}

// The UTF-8 rows check text before any document is touched: one holds a byte that is not part of a
// valid sequence, and the other ends partway through a sequence.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliUsageTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "no document given."},
        UsageCase{"OptionsWithoutADocument", {"--header-append", "x"}, "no document given."},
        UsageCase{"TwoHeaderOptions",
                  {"--header-append", "a", "--header-replace", "b", "x.docx"},
                  "--header-append and --header-replace are both given; give at most one "
                  "header option."},
        UsageCase{"TwoFooterOptions",
                  {"--footer-from", "s.docx", "--footer-append=b", "x.docx"},
                  "--footer-from and --footer-append are both given; give at most one footer "
                  "option."},
        UsageCase{"SameOptionTwice",
                  {"--footer-replace", "a", "--footer-replace", "b", "x.docx"},
                  "--footer-replace is given twice"},
        UsageCase{"MissingText", {"x.docx", "--header-append"}, "--header-append needs a TEXT."},
        UsageCase{"MissingFile", {"x.docx", "--footer-from"}, "--footer-from needs a FILE."},
        // Before any document is touched, not once per document.
        UsageCase{"SourceDoesNotExist",
                  {"--header-from", "/no/such/letterhead.docx", "x.docx"},
                  "--header-from /no/such/letterhead.docx: the file does not exist; name a "
                  "document that does."},
        UsageCase{"UnknownOption", {"--recurse", "docs"}, "unknown option --recurse."},
        UsageCase{"MissingFolder", {"--header-append", "a", "--folder"}, "--folder needs a DIR."},
        UsageCase{"EmptyFolder",
                  {"--header-append", "a", "--folder="},
                  "--folder needs a DIR, not an empty one."},
        UsageCase{"MissingExtension",
                  {"--header-append", "a", "--folder", "docs", "--ext"},
                  "--ext needs an EXT."},
        UsageCase{"EmptyExtension",
                  {"--header-append", "a", "--folder", "docs", "--ext", ""},
                  "--ext needs an EXT, not an empty one."},
        UsageCase{"ExtensionTwice",
                  {"--header-append", "a", "--ext=doc", "--folder", "docs", "--ext", "docx"},
                  "--ext is given twice"},
        UsageCase{"ExtensionWithoutFolder",
                  {"--header-append", "a", "--ext", "docx", "x.docx"},
                  "--ext only says what --folder looks for; give a --folder too."},
        UsageCase{"FlagWithValue",
                  {"--yes=no", "--header-append", "a", "x.docx"},
                  "--yes takes no value."},
        UsageCase{"NothingToDo", {"--yes", "x.docx"}, "nothing to do"},
        UsageCase{"NullWithoutAList",
                  {"--null", "--header-append", "a", "x.docx"},
                  "--null only says how --files-from lists end their names; give a "
                  "--files-from too."},
        UsageCase{
            "MissingList", {"--header-append", "a", "--files-from"}, "--files-from needs a FILE."},
        UsageCase{"UndoWithDocuments",
                  {"--undo", "--header-append", "a", "x.docx"},
                  "--undo takes no documents and no header or footer option; give it alone."},
        UsageCase{
            "ListRunsWithDocuments", {"--list-runs", "x.docx"}, "--list-runs takes no documents"},
        UsageCase{"UndoAndListRuns",
                  {"--undo", "--list-runs"},
                  "--undo and --list-runs are both given; give one of them."},
        UsageCase{"UndoAndDryRun",
                  {"--dry-run", "--undo=20261213-134002"},
                  "--undo and --dry-run are both given; give one of them."},
        UsageCase{"InvalidUtf8Text",
                  {"--header-append", "caf\xE9", "x.docx"},
                  "--header-append is given text that is not valid UTF-8"},
        UsageCase{"CutShortUtf8Text",
                  {"--footer-replace=\xE2\x82", "x.docx"},
                  "--footer-replace is given text that is not valid UTF-8"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CliTest, HelpGoesToStandardOutput) {
    Invocation cli;
    // --help wins even with a document named; it exits as done and touches nothing.
    EXPECT_EQ(cli.run({"x.docx", "--help"}), kExitDone);
    EXPECT_THAT(cli.out, HasSubstr("Usage: folioset-cli [options] [PATH...]"));
    // The help text is checked for its note that a typed backslash-n is not a line break.
    EXPECT_THAT(cli.out, HasSubstr("\"\\n\" stays a\nbackslash followed by an n"));
    for (const char* option :
         {"--header-append TEXT", "--header-replace TEXT", "--header-from FILE",
          "--footer-append TEXT", "--footer-replace TEXT", "--footer-from FILE", "--yes",
          "--keep-going", "--folder DIR", "--ext EXT", "--version"}) {
        EXPECT_THAT(cli.out, HasSubstr(option));
    }
    EXPECT_TRUE(cli.err.empty());
    EXPECT_TRUE(cli.log.calls.empty());
}

// The version is CMake's, whatever else the command line holds; no document is touched.
TEST(CliTest, VersionGoesToStandardOutput) {
    Invocation cli;
    // The version wins over the header option and the document given with it.
    EXPECT_EQ(cli.run({"--version", "--header-append", "x", "x.docx"}), kExitDone);
    EXPECT_EQ(cli.out, std::string("folioset-cli ") + kVersion + "\n");
    EXPECT_TRUE(cli.err.empty());
    EXPECT_TRUE(cli.log.calls.empty());
}

// Values are typed as given: a backslash-n stays two characters, leading dashes and spaces
// stay, and "--" lets a path begin with a dash.
TEST(CliTest, TextsAndPathsAreTakenVerbatim) {
    Invocation cli;
    // "--footer-replace=-x=y-" splits at the first '=' only, so the value keeps its own '='.
    // Without the "--", "-odd.docx" would be taken for an option.
    EXPECT_EQ(cli.run({"--header-append", "a\\nb ", "--footer-replace=-x=y-", "--", "-odd.docx"}),
              kExitDone);
    // With a header option and a footer option, the one document is opened twice.
    EXPECT_THAT(cli.opened(), ::testing::ElementsAre("-odd.docx", "-odd.docx"));
    EXPECT_THAT(cli.log.calls,
                Contains("Document.ActiveWindow.Selection.TypeText(Text:=\"a\\nb \")"));
    EXPECT_THAT(cli.log.calls,
                Contains("Document.ActiveWindow.Selection.TypeText(Text:=\"-x=y-\")"));
}

// Characters no document can hold are left out by the typing; the run says so once.
TEST(CliTest, WarnsOnceAboutCharactersADocumentCannotHold) {
    Invocation cli;
    // The header text holds a control character, while the footer text holds only a tab and a
    // vertical tab.
    EXPECT_EQ(cli.run({"--header-append", "a\x01b", "--footer-append", "tab\tline\vok", "x.docx",
                       "y.docx"}),
              kExitDone);
    const std::string warning = "folioset-cli: warning: the text of --header-append holds control "
                                "characters that a document cannot hold; they are left out.\n";
    EXPECT_THAT(cli.err, HasSubstr(warning));
    // The first and last "warning" are at the same place, so there is exactly one warning: the
    // header text is reported once for both documents, and the footer text gives none.
    EXPECT_EQ(cli.err.find("warning"), cli.err.rfind("warning"));
}

TEST(CliTest, HeaderFromAFileCopiesThenPastesForEveryDocument) {
    const folioset::testing::TempDir dir;
    // The source must exist, or the run stops with a usage error, so an empty file is created for
    // it.
    const std::string source = dir.file("letterhead.docx");
    std::ofstream(source) << "";
    Invocation cli;
    EXPECT_EQ(cli.run({"--header-from", source, "/a.docx", "/b.docx"}), kExitDone);
    // The source is opened again before each target, for one copy per document.
    EXPECT_THAT(cli.opened(), ::testing::ElementsAre(source, "/a.docx", source, "/b.docx"));
    // One paste per target document.
    EXPECT_EQ(std::count(cli.log.calls.begin(), cli.log.calls.end(),
                         "Document.ActiveWindow.Selection.Paste"),
              2);
}

TEST(CliTest, WithoutATerminalPrintsOneLinePerDocumentAndASummary) {
    Invocation cli;
    EXPECT_EQ(cli.run({"--header-append", "x", "/a.docx", "/b.docx"}), kExitDone);
    // Without a terminal, each document gets a numbered line and the summary follows, with nothing
    // else on standard error.
    EXPECT_EQ(cli.err, "[1/2] /a.docx\n[2/2] /b.docx\n2 of 2 documents done.\n");
    EXPECT_TRUE(cli.out.empty());
}

TEST(CliTest, OnATerminalDrawsABarAndClearsItBeforeTheSummary) {
    Invocation cli;
    cli.errorIsTerminal = true;
    EXPECT_EQ(cli.run({"--footer-append", "x", "/docs/a.docx", "/docs/b.docx"}), kExitDone);
    // "\r\033[K" returns to the start of the line and clears it before the bar is drawn again. At
    // 1/2 the bar is still empty.
    EXPECT_THAT(cli.err, HasSubstr("\r\033[K[------------------------------] 1/2 a.docx"));
    // The bar fills as documents become durable: both are, together, only at the end.
    EXPECT_THAT(cli.err, HasSubstr("\r\033[K[------------------------------] 2/2 b.docx"));
    EXPECT_THAT(cli.err, Not(HasSubstr("[1/2] /docs/a.docx\n")));
    // The summary clears the last bar first, so the terminal is left with only the summary line.
    EXPECT_TRUE(cli.err.ends_with("\r\033[K2 of 2 documents done.\n")) << cli.err;
}

TEST(CliTest, TheBarShortensLongNamesWithoutSplittingACharacter) {
    Invocation cli;
    cli.errorIsTerminal = true;
    // Thirty-six plain letters, then multibyte UTF-8 sequences; the name is too long for the bar.
    const std::string name = std::string(36, 'a') + "\xC3\xA9t\xC3\xA9-rapport-final.docx";
    EXPECT_EQ(cli.run({"--footer-append", "x", "/docs/" + name}), kExitDone);
    // The cut falls right after the 36 letters, before the first multibyte sequence, and "..."
    // marks it.
    EXPECT_THAT(cli.err, HasSubstr("] 1/1 " + std::string(36, 'a') + "...\r"));
}

class CliFolderTest : public ::testing::Test {
  protected:
    // The folder's own files, two levels of subfolders, a hidden folder, and a lock file.
    void SetUp() override {
        // The tree mixes .doc and .docx in different letter cases, a file of another type, a lock
        // file and a dot folder, at depths of zero, one and two.
        for (const char* name : {"b.docx", "a.doc", "~$lock.docx", "notes.txt", "sub1/c.docx",
                                 "sub1/deep/e.DOCX", "sub2/d.doc", ".git/x.doc"}) {
            const std::filesystem::path file = root_ / name;
            std::filesystem::create_directories(file.parent_path());
            // One byte of content is enough, because the doubles never read the files.
            std::ofstream(file) << "x";
        }
    }

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    folioset::testing::TempDir dir_;
    // dir_ is declared before root_, so its path already exists when root_ is initialized.
    std::filesystem::path root_ = dir_.path() / "docs";
    Invocation cli_;
};

TEST_F(CliFolderTest, AFolderAddsItsDocumentsWhereItStandsAmongThePaths) {
    EXPECT_EQ(
        cli_.run({"--header-append", "x", "/first.docx", "--folder", root_.string(), "/last.docx"}),
        kExitDone)
        << cli_.err;
    // The folder's documents replace the --folder entry between the two plain paths. The order is
    // the top level by name, then first-level subfolders, then sub1/deep. The lock file, notes.txt
    // and the .git folder are skipped, and e.DOCX matches despite its upper case.
    EXPECT_THAT(cli_.opened(), ::testing::ElementsAre("/first.docx", path("a.doc"), path("b.docx"),
                                                      path("sub1/c.docx"), path("sub2/d.doc"),
                                                      path("sub1/deep/e.DOCX"), "/last.docx"));
}

TEST_F(CliFolderTest, ExtensionAndRepeatedFolders) {
    std::filesystem::create_directories(dir_.path() / "more");
    std::ofstream(dir_.path() / "more" / "f.docx") << "x";
    // Folders are walked in the order they are given. --ext DOCX matches both c.docx and e.DOCX,
    // and it applies to the first folder too even though it comes later.
    EXPECT_EQ(cli_.run({"--folder=" + (dir_.path() / "more").string(), "--footer-append", "x",
                        "--folder", path("sub1"), "--ext", "DOCX"}),
              kExitDone)
        << cli_.err;
    EXPECT_THAT(cli_.opened(),
                ::testing::ElementsAre((dir_.path() / "more" / "f.docx").string(),
                                       path("sub1/c.docx"), path("sub1/deep/e.DOCX")));
}

TEST_F(CliFolderTest, AFolderWithoutMatchesAddsNothingAndSaysSo) {
    // A folder with no match adds nothing; the run still exits as done and opens nothing.
    EXPECT_EQ(cli_.run({"--header-append", "x", "--folder", root_.string(), "--ext", "pdf"}),
              kExitDone);
    EXPECT_EQ(cli_.err, "folioset-cli: " + root_.string() +
                            ": no document matches *.pdf in this folder or below it.\nNo files "
                            "added.\n");
}

TEST_F(CliFolderTest, AFolderThatCannotBeSearchedStopsBeforeAnyDocument) {
    // The missing folder stops the run even though /first.docx comes before it in the list, and no
    // automation call is made.
    EXPECT_EQ(cli_.run({"--header-append", "x", "/first.docx", "--folder", path("gone")}),
              kExitDocumentFailed);
    EXPECT_TRUE(cli_.log.calls.empty());
    EXPECT_EQ(cli_.err, "folioset-cli: " + path("gone") +
                            ": this folder does not exist, or it was removed while it was "
                            "searched.\nStopped before any document: a folder could not be "
                            "searched.\n");
}

struct ListCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> opened;
};

void PrintTo(const ListCase& row, std::ostream* os) {
    *os << row.name;
}

class CliListTest : public ::testing::TestWithParam<ListCase> {};

// A list's names take its place among the paths, exactly as written: spaces kept, and with NUL
// endings, line breaks too; empty names are passed by.
TEST_P(CliListTest, AListsNamesStandWhereTheListStands) {
    Invocation cli;
    cli.input = GetParam().input;
    EXPECT_EQ(cli.run(GetParam().args), kExitDone) << cli.err;
    EXPECT_EQ(cli.opened(), GetParam().opened);
}

// The NUL row gives its length, 32, because a string literal with NULs would otherwise end at the
// first one. The count is 9 + 1 for "/a b.docx", 14 + 1 for the name with a line break, 1 for the
// empty name, and 6 for the last name, which has no ending and is still taken. The empty line in
// the first row and the empty name in the second are skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliListTest,
    ::testing::Values(ListCase{"LinesFromStandardInput",
                               {"--header-append", "x", "/first.docx", "--files-from", "-",
                                "/last.docx"},
                               "/a b.docx\n\n/c.docx\n",
                               {"/first.docx", "/a b.docx", "/c.docx", "/last.docx"}},
                      ListCase{"NulEndings",
                               {"--header-append", "x", "--files-from=-", "-0"},
                               std::string("/a b.docx\0/new\nline.docx\0\0/c.doc", 32),
                               {"/a b.docx", "/new\nline.docx", "/c.doc"}}),
    folioset::testing::RowName());

TEST(CliTest, AListThatCannotBeReadStopsBeforeAnyDocument) {
    Invocation cli;
    // The unreadable list stops the run before /a.docx, which is listed ahead of it; the message
    // also carries the system's reason.
    EXPECT_EQ(cli.run({"--header-append", "x", "/a.docx", "--files-from", "/no/such/list"}),
              kExitDocumentFailed);
    EXPECT_TRUE(cli.log.calls.empty());
    EXPECT_EQ(cli.err, "folioset-cli: /no/such/list: the list of documents cannot be read (No "
                       "such file or directory).\nStopped before any document: a list of "
                       "documents could not be read.\n");
}

// The journal's commands need no word processor; with no state folder they say so.
TEST(CliTest, WithoutAStateFolderUndoAndListRunsSaySo) {
    // Both journal commands fail without a state folder, and neither makes any automation call.
    for (const char* command : {"--undo", "--list-runs"}) {
        Invocation cli;
        EXPECT_EQ(cli.run({command}), kExitDocumentFailed);
        EXPECT_THAT(cli.err, HasSubstr("no journal of runs is kept"));
        EXPECT_TRUE(cli.log.calls.empty());
    }
    Invocation cli;
    cli.stateFolder = "/no/such/state";
    EXPECT_EQ(cli.run({"--undo"}), kExitDocumentFailed);
    // With a state folder that has no runs, undo names the runs folder inside it and fails.
    EXPECT_EQ(cli.err, "folioset-cli: /no/such/state/runs: no run is kept here, so there is "
                       "nothing to undo.\n");
}

TEST(CliTest, AFailingDocumentStopsTheRun) {
    Invocation cli;
    // The double throws at this exact call, and reports it as a failure of /b.docx.
    cli.log.failAt = "Documents.Open(/b.docx)";
    cli.log.failPath = "/b.docx";
    EXPECT_EQ(cli.run({"--header-append", "x", "/a.docx", "/b.docx", "/c.docx"}),
              kExitDocumentFailed);
    // /c.docx is never opened once /b.docx has failed.
    EXPECT_THAT(cli.opened(), ::testing::ElementsAre("/a.docx", "/b.docx"));
    EXPECT_THAT(cli.err, HasSubstr("\nfolioset-cli: /b.docx: the double was told to fail at "
                                   "Documents.Open(/b.docx).\n"));
    EXPECT_TRUE(cli.err.ends_with(
        "The run stopped at document 2 of 3: document 1 was changed, document 3 was not "
        "touched. Document 2 was not changed. Give --keep-going to go on past a failed "
        "document.\n"))
        << cli.err;
    EXPECT_THAT(cli.err, Not(HasSubstr("Done.")));
}

TEST(CliTest, KeepGoingGoesOnAfterAFailure) {
    Invocation cli;
    cli.log.failAt = "Documents.Open(/b.docx)";
    cli.log.failPath = "/b.docx";
    EXPECT_EQ(cli.run({"--keep-going", "--header-append", "x", "/a.docx", "/b.docx", "/c.docx"}),
              kExitDocumentFailed);
    // With --keep-going, /c.docx is still opened and numbered 3 of 3.
    EXPECT_THAT(cli.opened(), ::testing::ElementsAre("/a.docx", "/b.docx", "/c.docx"));
    EXPECT_THAT(cli.err, HasSubstr("[3/3] /c.docx\n"));
    EXPECT_THAT(cli.err, HasSubstr("2 of 3 documents done, 1 failed.\n"));
}

struct QuestionCase {
    const char* name;
    std::vector<std::string> extraArgs;
    bool inputIsTerminal;
    std::string input;
    int expectedStatus;
    std::string expectedText;
};

void PrintTo(const QuestionCase& row, std::ostream* os) {
    *os << row.name;
}

class CliWordQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(CliWordQuestionTest, AnswersTheQuestionAsTheSituationAllows) {
    Invocation cli;
    // A process list that shows a word processor running makes the run ask whether to go on.
    cli.processes = FixedProcesses::withWordProcessor();
    cli.inputIsTerminal = GetParam().inputIsTerminal;
    cli.input = GetParam().input;
    std::vector<std::string> args = GetParam().extraArgs;
    args.insert(args.end(), {"--header-append", "x", "/a.docx"});

    EXPECT_EQ(cli.run(args), GetParam().expectedStatus);

    // --yes answers the question, so it is not asked.
    const bool asked = std::find(args.begin(), args.end(), "--yes") == args.end();
    // The question's opening text must appear only when --yes is absent.
    EXPECT_EQ(cli.err.find("Word may be open. It is recommended that you close Word "
                           "first.\n\n") != std::string::npos,
              asked)
        << cli.err;
    EXPECT_THAT(cli.err, HasSubstr(GetParam().expectedText));
    // An answer of No stops the run before any automation call; any other outcome opens the one
    // document.
    if (GetParam().expectedStatus == kExitWordProcessorRunning) {
        EXPECT_TRUE(cli.log.calls.empty());
        EXPECT_THAT(cli.err, HasSubstr("give --yes to go on anyway.\n"));
    } else {
        EXPECT_THAT(cli.opened(), ::testing::ElementsAre("/a.docx"));
    }
}

// Without a terminal the answer is No, even if standard input says y. On a terminal, Enter means
// yes, the end of input means no, and an unclear answer is asked again; " YES " is accepted
// despite its case and spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliWordQuestionTest,
    ::testing::Values(
        QuestionCase{"NoTerminalStops",
                     {},
                     false,
                     "y\n",
                     kExitWordProcessorRunning,
                     "No terminal to answer on, so the answer is No"},
        QuestionCase{"YesGoesOnUnasked", {"--yes"}, false, "", kExitDone, "1 of 1 document done."},
        QuestionCase{"TerminalAnswerNo", {}, true, "n\n", kExitWordProcessorRunning, "[Y/n] "},
        QuestionCase{"TerminalEnterMeansYes", {}, true, "\n", kExitDone, "[Y/n] "},
        QuestionCase{"TerminalAsksAgain",
                     {},
                     true,
                     "maybe\n YES \n",
                     kExitDone,
                     "Please answer y or n.\n[Y/n] "},
        QuestionCase{"TerminalEndOfInputStops", {}, true, "", kExitWordProcessorRunning, "[Y/n] "}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::cli
