// Documents edited through LibreOffice, each result read back in a second office of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OfficeCheck.h"
#include "OfficeTestFiles.h"
#include "core/Error.h"
#include "docx/FileFormat.h"
#include "engine/MixedApplication.h"
#include "headerfooter/Word1.h"
#include "support/TempDir.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;

// The name becomes part of each test's name, the file is a path under the test data, and the
// filter is what the checking office must report when it reads the untouched copy.
struct Fixture {
    const char* name;
    const char* file;
    const char* filter;
};

// One of each format, some with a header already, one with a picture in its main text.
const Fixture kFixtures[] = {
    {"Doc", "legacy/header-field.doc", "MS Word 97"},
    {"DocLowerCaseStream", "legacy/poi__47950_lower.doc", "MS Word 97"},
    {"DocPicture", "legacy/picture.doc", "MS Word 97"},
    // Comments need Writer's layout files even in a hidden office.
    {"DocWithComments", "legacy/poi__footnote.doc", "MS Word 97"},
    {"OdtWithComments", "legacy/tika__testODTStyles3.odt", "writer8"},
    {"Dot", "legacy/template.dot", "MS Word 97 Vorlage"},
    {"Rtf", "legacy/tika__testRTF.rtf", "Rich Text Format"},
    {"Odt", "legacy/tika__testFooter.odt", "writer8"},
    {"Ott", "legacy/footer.ott", "writer8_template"},
};

// The order of these values must match the names array in caseName, which indexes that array by
// the value's integer.
enum class Operation { AppendHeader, ReplaceFooter, PasteHeaderFromDocx, PasteFooterFromOdt };

struct Case {
    Fixture fixture;
    Operation operation;
};

// Builds a name such as "Doc_AppendHeader", so each fixture name must be unique and hold only
// characters that googletest accepts in a test name.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const names[] = {"AppendHeader", "ReplaceFooter", "PasteHeaderFromDocx",
                                        "PasteFooterFromOdt"};
    return std::string(info.param.fixture.name) + "_" +
           names[static_cast<int>(info.param.operation)];
}

// Every fixture is paired with every operation, so the 9 fixtures give 36 cases.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Fixture& fixture : kFixtures) {
        for (Operation operation :
             {Operation::AppendHeader, Operation::ReplaceFooter, Operation::PasteHeaderFromDocx,
              Operation::PasteFooterFromOdt}) {
            cases.push_back({fixture, operation});
        }
    }
    return cases;
}

class OfficeEngineTest : public ::testing::TestWithParam<Case> {
  protected:
    // One engine and one checking office for the whole binary: each start costs seconds.
    static void SetUpTestSuite() {
        factory_ = new engine::MixedApplicationFactory(word::makeDocxStoryTransfer());
        check_ = new OfficeCheck();
    }
    static void TearDownTestSuite() {
        delete factory_;
        delete check_;
    }

    // Each test edits a copy in its own temporary folder, so the files under the test data stay as
    // they are.
    std::string copyOf(const std::string& file, const std::string& name) {
        return copyOfTestData(file, dir_.path(), name);
    }

    static engine::MixedApplicationFactory* factory_;
    static OfficeCheck* check_;
    NullMessageBox messageBox_;
    NoProcesses processes_;
    TempDir dir_;
};

engine::MixedApplicationFactory* OfficeEngineTest::factory_ = nullptr;
OfficeCheck* OfficeEngineTest::check_ = nullptr;

// The baseline is read through the same checking office as the result, so the expected header and
// footer start from what that office saw rather than from the fixture's raw bytes.
TEST_P(OfficeEngineTest, EditsPageOneAndKeepsFormatAndBody) {
    const Case& c = GetParam();
    const std::string name = fs::path(c.fixture.file).filename().string();
    const std::string target = copyOf(c.fixture.file, name);
    const docx::FileFormat format = docx::detectFileFormat(target);
    const DocumentReading before = check_->read(target);
    // A fixture that LibreOffice reads with another filter stops here, before any edit is made.
    ASSERT_EQ(before.filter, c.fixture.filter);

    headerfooter::Word1 word1(*factory_, messageBox_, processes_);
    // The expected values start as the baseline, and each operation overwrites only the story it
    // edits, so the other story and the picture count must come out unchanged.
    std::string expectedHeader = before.header;
    std::string expectedFooter = before.footer;
    int expectedPictures = before.headerPictures;
    switch (c.operation) {
    case Operation::AppendHeader:
        word1.AppendToHeader(target, " - Draft");
        // The appended text is expected right after the existing header, for example "Page"
        // becomes "Page - Draft".
        expectedHeader += " - Draft";
        break;
    case Operation::ReplaceFooter:
        word1.ReplaceFooter(target, "Confidential\tpage");
        // The tab survives the check only if it is stored as a tab inside a run, because
        // OfficeCheck reads that as '\t'.
        expectedFooter = "Confidential\tpage";
        break;
    case Operation::PasteHeaderFromDocx: {
        const std::string source = copyOf("docx4j__header-simple-plus-image.docx", "source.docx");
        word1.CopyHeaderFromFile(source);
        word1.PasteHeader(target);
        // The source is read through the same office route as the target, so the header text and
        // picture count are compared like with like.
        const DocumentReading copied = check_->read(source);
        expectedHeader = copied.header;
        expectedPictures = copied.headerPictures;
        break;
    }
    case Operation::PasteFooterFromOdt: {
        const std::string source = copyOf("legacy/tika__testFooter.odt", "source.odt");
        word1.CopyFooterFromFile(source);
        word1.PasteFooter(target);
        // The footer comes from the untouched source copy, which the paste does not edit.
        expectedFooter = check_->read(source).footer;
        break;
    }
    }

    const DocumentReading after = check_->read(target);
    EXPECT_EQ(after.filter, before.filter);
    // The target must keep the file format it had before the edit, not only the filter that reads
    // it.
    EXPECT_EQ(docx::detectFileFormat(target), format);
    // The main text must be exactly the same string, so an edit that leaks into the body fails
    // here.
    EXPECT_EQ(after.body, before.body);
    EXPECT_EQ(after.header, expectedHeader);
    EXPECT_EQ(after.footer, expectedFooter);
    EXPECT_EQ(after.headerPictures, expectedPictures);
}

INSTANTIATE_TEST_SUITE_P(Formats, OfficeEngineTest, ::testing::ValuesIn(allCases()), caseName);

// The other way round: legacy sources pasted into a .docx target by the .docx engine, the
// picture of the source's header included.
TEST_F(OfficeEngineTest, PastesLegacyStoriesIntoDocx) {
    // Each row pairs a legacy source with the story that is copied from it into the .docx target.
    struct Row {
        const char* source;
        word::StoryKind kind;
    };
    for (const Row& row : {Row{"legacy/header-field.doc", word::StoryKind::Header},
                           Row{"legacy/tika__testFooter.odt", word::StoryKind::Footer},
                           Row{"legacy/tika__testRTF.rtf", word::StoryKind::Header}}) {
        SCOPED_TRACE(row.source);
        const std::string source =
            copyOf(row.source, "source-" + fs::path(row.source).filename().string());
        // The target's name includes the source's stem, so each row edits its own copy of the
        // .docx.
        const std::string target =
            copyOf("docx4j__header-simple-plus-image.docx",
                   "target-" + fs::path(row.source).stem().string() + ".docx");
        const DocumentReading before = check_->read(target);
        const DocumentReading wanted = check_->read(source);
        headerfooter::Word1 word1(*factory_, messageBox_, processes_);
        if (row.kind == word::StoryKind::Header) {
            word1.CopyHeaderFromFile(source);
            word1.PasteHeader(target);
        } else {
            word1.CopyFooterFromFile(source);
            word1.PasteFooter(target);
        }
        const DocumentReading after = check_->read(target);
        // Whatever the source's format, the target must stay Office Open XML.
        EXPECT_EQ(docx::detectFileFormat(target), docx::FileFormat::OfficeOpenXml);
        EXPECT_EQ(after.body, before.body);
        // Only the pasted story must take the source's text; the other story must match the
        // target's baseline.
        if (row.kind == word::StoryKind::Header) {
            EXPECT_EQ(after.header, wanted.header);
            EXPECT_EQ(after.footer, before.footer);
        } else {
            EXPECT_EQ(after.footer, wanted.footer);
            EXPECT_EQ(after.header, before.header);
        }
    }
}

} // namespace
} // namespace folioset::testing
