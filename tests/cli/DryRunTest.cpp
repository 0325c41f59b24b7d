// --dry-run: the run's own steps on documents in memory, read before and after, and nothing
// written.

#include "cli/Cli.h"

#include "engine/Engine.h"
#include "support/RecordingAutomation.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestPackages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include <sys/stat.h>

namespace folioset::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// What one command-line run left behind: its exit status and everything it wrote to standard
// output and standard error.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the command line once with an empty input stream, both streams marked as not terminals, and
// its output captured in memory.
Outcome runCli(word::ApplicationFactory& factory, const std::vector<std::string>& args) {
    const testing::FixedProcesses noWordProcessor;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // No state folder: the runs here keep no journal.
    const Environment environment{.factory = factory,
                                  .processes = noWordProcessor,
                                  .inputIsTerminal = false,
                                  .errorIsTerminal = false,
                                  .stateFolder = {}};
    const int status = cli::run(args, in, out, err, environment);
    return {status, out.str(), err.str()};
}

// The selection's member calls that change the story: reading it (Selection.Text, and the
// WholeStory that selects the story for it) left out.
std::vector<std::string> editingCalls(const std::vector<std::string>& calls) {
    // For example, given the calls A.Selection.WholeStory, A.Selection.Text and
    // A.Selection.TypeText, the first is dropped because the call after it reads .Text, and the
    // second because it is a read itself. Only the third is kept. Calls that do not go through
    // .Selection. are never kept.
    std::vector<std::string> editing;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const bool read = calls[i].ends_with(".Text") ||
                          (i + 1 < calls.size() && calls[i + 1].ends_with(".Text"));
        if (calls[i].find(".Selection.") != std::string::npos && !read) {
            editing.push_back(calls[i]);
        }
    }
    return editing;
}

// One option set for the steps test: a row name and the options that come before the document.
struct StepsRow {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const StepsRow& row, std::ostream* os) {
    *os << row.name;
}

class DryRunStepsTest : public ::testing::TestWithParam<StepsRow> {};

// The preview edits with exactly the members the run edits with, reads the story around them,
// and never saves.
TEST_P(DryRunStepsTest, TakesTheRunsStepsAndNeverSaves) {
    // A source must be there to be named; the double reads nothing of it.
    const testing::TempDir dir;
    // A row's src.docx stands for this empty file and is swapped for its full path, so the options
    // name a file that exists.
    testing::writeFile(dir.path() / "src.docx", "");
    std::vector<std::string> args = GetParam().options;
    for (std::string& arg : args) {
        if (arg == "src.docx") {
            arg = dir.file(arg);
        }
    }
    // The document to act on goes last, after the row's options.
    args.emplace_back("a.docx");

    // The real run comes first, and its recorded calls are the measure the preview is held to.
    testing::AutomationLog run;
    testing::RecordingFactory runFactory(run);
    ASSERT_EQ(runCli(runFactory, args).status, kExitDone);

    testing::AutomationLog preview;
    // The story text the preview's double returns when read. The expected report shows it escaped:
    // the quotes become \" and the tab, line feed and vertical tab become \t, \n and \v.
    preview.text = "Northwind \"Traders\"\t- Internal\nPage\v1";
    testing::RecordingFactory previewFactory(preview);
    // Only --dry-run is added in front; the rest of the arguments match the real run's, so any
    // difference in editing calls comes from the preview.
    args.insert(args.begin(), "--dry-run");
    const Outcome outcome = runCli(previewFactory, args);

    EXPECT_EQ(outcome.status, kExitDone) << outcome.err;
    // Without this check, two empty lists would pass the comparison below while proving nothing.
    EXPECT_THAT(editingCalls(run.calls), Not(::testing::IsEmpty()));
    EXPECT_EQ(editingCalls(preview.calls), editingCalls(run.calls));
    // No save of any kind may happen. The document is also marked as saved, which in Word's object
    // model means closing it does not treat it as changed.
    EXPECT_THAT(preview.calls, Not(::testing::Contains(HasSubstr("SaveAs"))));
    EXPECT_THAT(preview.calls, ::testing::Contains("ActiveDocument.Saved=True"));
    // The per-document report goes to standard output, while the closing count goes to standard
    // error.
    EXPECT_THAT(
        outcome.out,
        HasSubstr("a.docx: Word document (.docx), edited by Folioset\n"
                  "  header now:   \"Northwind \\\"Traders\\\"\\t- Internal\\nPage\\v1\"\n"));
    EXPECT_THAT(outcome.err, HasSubstr("1 document previewed; nothing was written.\n"));
}

// The rows cover appending text, replacing text, copying both sides from a source file, and mixing
// an appended header with a footer taken from a file.
INSTANTIATE_TEST_SUITE_P(
    Options, DryRunStepsTest,
    ::testing::Values(StepsRow{"Append", {"--header-append", " +X"}},
                      StepsRow{"Replace", {"--footer-replace", "F"}},
                      StepsRow{"FromFiles",
                               {"--header-from", "src.docx", "--footer-from", "src.docx"}},
                      StepsRow{"BothSides", {"--header-append", "H", "--footer-from", "src.docx"}}),
    testing::RowName());

// Every file of `folder` with its bytes and modification time.
std::map<std::string, std::pair<std::string, struct timespec>> snapshot(const fs::path& folder) {
    // Bytes and times are both kept, so a rewrite that leaves the same bytes, or a write that only
    // touches the file, still shows.
    std::map<std::string, std::pair<std::string, struct timespec>> files;
    for (const std::string& name : testing::folderListing(folder)) {
        struct stat status {};
        // A failed stat is marked as a test failure, but the file is still recorded, with a zeroed
        // time.
        EXPECT_EQ(stat((folder / name).c_str(), &status), 0) << name;
        files[name] = {testing::readFile(folder / name), status.st_mtim};
    }
    return files;
}

// struct timespec has no equality operator of its own; comparing the nanoseconds too catches a
// write within the same second.
bool operator==(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A row naming this file gets a document built on the spot with a known header, rather than one
// copied from tests/data.
const char* const kNorthwind = "northwind.docx";

struct DocumentRow {
    const char* name;
    // Documents copied from tests/data (or the built one, kNorthwind), in list order.
    std::vector<std::string> documents;
    std::vector<std::string> options;
    // The exit code the run must end with.
    int status;
    // Each line must appear in standard output followed by a line end. A line starting with /
    // matches the document's path whatever the temporary folder is called.
    std::vector<std::string> lines;
};

void PrintTo(const DocumentRow& row, std::ostream* os) {
    *os << row.name;
}

class DryRunDocumentTest : public ::testing::TestWithParam<DocumentRow> {
  protected:
    // One engine factory serves every row. It is made once before the suite, held through this raw
    // pointer after release(), and deleted after the suite.
    static void SetUpTestSuite() { factory_ = engine::makeApplicationFactory().release(); }
    static void TearDownTestSuite() { delete factory_; }

    static word::ApplicationFactory* factory_;
};

word::ApplicationFactory* DryRunDocumentTest::factory_ = nullptr;

// Through the real engines, on documents of each format: the texts of the first page as they
// are and as the run would leave them, and every file's bytes and time as they were.
TEST_P(DryRunDocumentTest, ReportsBeforeAndAfterAndWritesNothing) {
    const testing::TempDir dir;
    std::vector<std::string> args = GetParam().options;
    args.insert(args.begin(), "--dry-run");
    for (const std::string& name : GetParam().documents) {
        // Each document sits directly in the temporary folder under its file name alone, so
        // legacy/encrypted.doc becomes encrypted.doc there.
        const fs::path target = dir.path() / fs::path(name).filename();
        if (name == kNorthwind) {
            testing::DocxBuilder()
                .header(std::string("<w:hdr xmlns:w=\"") + testing::W +
                        "\"><w:p><w:r><w:t>Northwind Traders - Internal</w:t></w:r></w:p></w:hdr>")
                .write(target);
        } else {
            testing::copyInto(testing::documentPath(name), dir.path());
        }
        // Documents follow the options, in row order.
        args.push_back(target.string());
    }
    for (std::string& arg : args) {
        // A source: prefix, seven characters long, names a file read straight from tests/data. For
        // example, source:docxcompose__header_footer.docx becomes that file's path there, outside
        // the folder being watched.
        if (arg.starts_with("source:")) {
            arg = testing::documentPath(arg.substr(7)).string();
        }
    }
    // Taken once everything is in place, so any later difference comes from the run itself.
    const auto before = snapshot(dir.path());

    const Outcome outcome = runCli(*factory_, args);

    EXPECT_EQ(outcome.status, GetParam().status) << outcome.err;
    for (const std::string& line : GetParam().lines) {
        EXPECT_THAT(outcome.out, HasSubstr(line + "\n"));
    }
    const auto after = snapshot(dir.path());
    // Equal counts, together with the lookups below, mean no file was added, removed or renamed.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, file] : before) {
        EXPECT_EQ(after.at(name).first, file.first) << name;
        // Uses the timespec equality defined above.
        EXPECT_TRUE(after.at(name).second == file.second) << name;
    }
}

// In DocxDistinctFirstPage, the replacement New\r\nlines is reported as New\nlines, a single line
// break. The .odt row reads its first page's own footer and names LibreOffice as the editor.
// FooterFromSource reports the source document as read, along with its footer. RefusedAndGoesOn
// ends with kExitDocumentFailed yet still previews the second document.
INSTANTIATE_TEST_SUITE_P(
    Documents, DryRunDocumentTest,
    ::testing::Values(
        DocumentRow{"DocxAppend",
                    {kNorthwind},
                    {"--header-append", " +X"},
                    kExitDone,
                    {"/northwind.docx: Word document (.docx), edited by Folioset",
                     "  header now:   \"Northwind Traders - Internal\"",
                     "  header after: \"Northwind Traders - Internal +X\"", "  footer now:   \"\"",
                     "  footer after: unchanged"}},
        DocumentRow{"DocxDistinctFirstPage",
                    {"docx4j__different_first_page.docx"},
                    {"--header-replace", "New\r\nlines"},
                    kExitDone,
                    {"  header now:   \"First page header\"", "  header after: \"New\\nlines\""}},
        DocumentRow{"OdtDistinctFirstPage",
                    {"legacy/made__first-page-own-footer.odt"},
                    {"--footer-append", " +Y"},
                    kExitDone,
                    {"made__first-page-own-footer.odt: OpenDocument text, edited by LibreOffice",
                     "  footer now:   \"First page footer\"",
                     "  footer after: \"First page footer +Y\"", "  header after: unchanged"}},
        DocumentRow{"FooterFromSource",
                    {kNorthwind},
                    {"--footer-from", "source:docxcompose__header_footer.docx"},
                    kExitDone,
                    {"docxcompose__header_footer.docx: Word document (.docx), read by Folioset "
                     "(footer source)",
                     "  footer: \"Footer FFFFF\"", "  footer after: \"Footer FFFFF\""}},
        DocumentRow{"RefusedAndGoesOn",
                    {"legacy/encrypted.doc", kNorthwind},
                    {"--header-append", " +X"},
                    kExitDocumentFailed,
                    {"/encrypted.doc: would be refused: the document is protected by a password "
                     "(encrypted); remove the password in Word, save it, and try again.",
                     "  header after: \"Northwind Traders - Internal +X\""}}),
    testing::RowName());

} // namespace
} // namespace folioset::cli
