// Each document goes to the engine that edits its format; a format that LibreOffice reads but
// cannot save back is refused before any edit, naming the file and what to do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "engine/EditedFormat.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using docx::FileFormat;
using ::testing::HasSubstr;

// One routing case: test name, a file among the test documents, the format its content should
// yield, and the expected editedThroughOffice result.
struct Chosen {
    const char* name;
    const char* file;
    FileFormat format;
    bool office;
};

class EngineChoice : public ::testing::TestWithParam<Chosen> {};

TEST_P(EngineChoice, FollowsTheContent) {
    const TempDir dir;
    // The name says .docx whatever the content: only the content counts.
    const std::string path = dir.file("named.docx");
    // copy_file throws if the target exists; each case has its own TempDir, so the target is
    // always new.
    fs::copy_file(documentPath(GetParam().file), path);
    const FileFormat format = engine::editableFormat(path);
    EXPECT_EQ(format, GetParam().format);
    // Only the Docx row is edited directly; the .doc, .rtf and .ott rows all expect
    // editedThroughOffice to be true.
    EXPECT_EQ(engine::editedThroughOffice(format), GetParam().office);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EngineChoice,
    ::testing::Values(Chosen{"Docx", "docx4j__odd_even.docx", FileFormat::OfficeOpenXml, false},
                      Chosen{"Doc", "legacy/picture.doc", FileFormat::Word97, true},
                      Chosen{"Rtf", "legacy/tika__testRTF.rtf", FileFormat::Rtf, true},
                      Chosen{"Ott", "legacy/footer.ott", FileFormat::OpenDocumentTemplate, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Built from a test document when file is set, else from the literal bytes; reason only has to
// appear within the error's text.
struct Unwritable {
    const char* name;
    std::string bytes;
    const char* file;
    const char* reason;
};

class UnwritableFormat : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableFormat, IsRefusedBeforeAnyEdit) {
    const TempDir dir;
    // Every case is saved as letter.doc, so the refusal rests on the content, not the extension.
    const std::string path = dir.file("letter.doc");
    if (GetParam().file != nullptr) {
        fs::copy_file(documentPath(GetParam().file), path);
    } else {
        writeFile(path, GetParam().bytes);
    }
    try {
        engine::editableFormat(path);
        // Reached only if editableFormat returns; an exception other than Error also fails the
        // test.
        FAIL() << "not refused";
    } catch (const Error& error) {
        // The refusal carries the exact path of the file it refused.
        EXPECT_EQ(error.path(), path);
        EXPECT_THAT(error.reason(), HasSubstr(GetParam().reason));
    }
}

// Row names become the test names; the WordPerfect reason also tells the user which formats to
// save it as first.
INSTANTIATE_TEST_SUITE_P(
    Formats, UnwritableFormat,
    ::testing::Values(
        // LibreOffice reads it but writes its headers and footers nowhere.
        Unwritable{"Word2003Xml", "", "legacy/tika__testWORDML_tableInsideParagraph.doc",
                   "this is a Word 2003 XML document, whose headers and footers cannot be saved "
                   "back"},
        Unwritable{"WordPerfect", std::string("\xFFWPC\x10\x00\x00\x00\x01\x0A", 10), nullptr,
                   "this is a WordPerfect document, which can be read but not saved back in its "
                   "own format; open it in a word processor and save it as Word 97-2003 (.doc) "
                   "or .docx first"},
        Unwritable{"WordForWindows2", std::string("\xDB\xA5\x2D\x00\x00\x00", 6), nullptr,
                   "this is a Word for Windows 2.0 or earlier document, which can be read but "
                   "not saved back"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::testing
