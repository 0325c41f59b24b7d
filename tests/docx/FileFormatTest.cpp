// Documents go to the engine that edits their format, read from their content whatever their
// name; content that is none of the formats is refused, saying what it looks like.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Error.h"
#include "docx/FileFormat.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using docx::FileFormat;
using ::testing::HasSubstr;

// Committed test document, relative to documentPath, and the format detectFileFormat must report
// for it.
struct Routed {
    const char* file;
    FileFormat format;
};

class RoutedByContent : public ::testing::TestWithParam<Routed> {};

TEST_P(RoutedByContent, GoesToTheEngineOfItsFormat) {
    // Detection reads the file at the path; several rows carry a suffix unlike their format, such
    // as .doc for Word 2003 XML, so only content can route them.
    EXPECT_EQ(docx::detectFileFormat(documentPath(GetParam().file).string()), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RoutedByContent,
    ::testing::Values(Routed{"docx4j__odd_even.docx", FileFormat::OfficeOpenXml},
                      Routed{"legacy/picture.doc", FileFormat::Word97},
                      Routed{"legacy/tika__testRTF.rtf", FileFormat::Rtf},
                      Routed{"legacy/tika__testFooter.odt", FileFormat::OpenDocumentText},
                      Routed{"legacy/footer.ott", FileFormat::OpenDocumentTemplate},
                      // "mimetype" is the third entry, and compressed.
                      Routed{"legacy/tika__testODTStyles3.odt", FileFormat::OpenDocumentText},
                      // Recognised here; whether it can be saved back is the engine's choice.
                      Routed{"legacy/tika__testWORDML_tableInsideParagraph.doc",
                             FileFormat::Word2003Xml}));

// Package written fresh for each row: its entries and the format they must lead to.
struct Made {
    const char* name;
    Entries entries;
    FileFormat format;
};

class MadePackage : public ::testing::TestWithParam<Made> {};

TEST_P(MadePackage, IsRoutedByWhatItDeclares) {
    const TempDir dir;
    // Every row uses the same .docx name, so only the entries decide the result.
    const std::string path = dir.file("made.docx");
    writePackage(path, GetParam().entries);
    EXPECT_EQ(docx::detectFileFormat(path), GetParam().format);
}

// Its root entry, full-path "/", declares the OpenDocument template media type; with no mimetype
// entry in ManifestOnly, this alone makes the package a template.
const std::string kManifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="/" )"
    R"(manifest:media-type="application/vnd.oasis.opendocument.text-template"/>)"
    R"(</manifest:manifest>)";

// Rows show the precedence: a mimetype entry counts wherever it sits, the Word parts outrank it,
// and a package declaring neither falls back to OfficeOpenXml.
INSTANTIATE_TEST_SUITE_P(
    Packages, MadePackage,
    ::testing::Values(Made{"MimetypeLast",
                           {{"content.xml", "<x/>"},
                            {"mimetype", "application/vnd.oasis.opendocument.text"}},
                           FileFormat::OpenDocumentText},
                      Made{"ManifestOnly",
                           {{"content.xml", "<x/>"}, {"META-INF/manifest.xml", kManifest}},
                           FileFormat::OpenDocumentTemplate},
                      // A Word package that also carries a stray "mimetype" stays a Word package.
                      Made{"WordPackageWithMimetype",
                           {{"word/document.xml", "<x/>"},
                            {"[Content_Types].xml", "<Types/>"},
                            {"mimetype", "application/vnd.oasis.opendocument.text"}},
                           FileFormat::OfficeOpenXml},
                      Made{"NeitherDeclared", {{"a.txt", "a"}}, FileFormat::OfficeOpenXml}),
    [](const auto& row) { return std::string(row.param.name); });

// The file's bytes, or the committed document named by `file`, or (neither) an OpenDocument
// spreadsheet.
struct Refused {
    const char* name;
    // Written as the whole file when non-empty and no file is given.
    std::string bytes;
    // Substring that the error reason must contain.
    const char* reason;
    // When set, this committed document is copied in and bytes is ignored.
    const char* file = nullptr;
    // Content that is none of the formats also says what is edited.
    bool listsFormats = true;
};

class RefusedContent : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedContent, SaysWhatTheFileIsAndWhatIsEdited) {
    const TempDir dir;
    // The .dot name suggests a Word template, so each refusal shows that content decides over the
    // name.
    const std::string path = dir.file("letter.dot");
    if (GetParam().file != nullptr) {
        fs::copy_file(documentPath(GetParam().file), path);
    } else if (GetParam().bytes.empty()) {
        writePackage(path, {{"content.xml", "<x/>"},
                            {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}});
    } else {
        writeFile(path, GetParam().bytes);
    }
    // Refusal must come as an Error; if detection returns instead, FAIL records the failure and
    // ends the test.
    try {
        docx::detectFileFormat(path);
        FAIL() << "not refused";
    } catch (const Error& error) {
        // The error carries the path it was given, unchanged.
        EXPECT_EQ(error.path(), path);
        EXPECT_THAT(error.reason(), HasSubstr(GetParam().reason));
        // Only the spreadsheet row turns this off, so its reason is not checked for the list of
        // edited formats.
        if (GetParam().listsFormats) {
            EXPECT_THAT(error.reason(), HasSubstr("it edits Word documents (.docx"));
            EXPECT_THAT(error.reason(), HasSubstr("RTF and OpenDocument text (.odt, .ott)"));
        }
    }
}

// The Binary row gives its string an explicit length of six so that the embedded zero bytes stay
// in the content.
INSTANTIATE_TEST_SUITE_P(
    Contents, RefusedContent,
    ::testing::Values(
        Refused{"Text", "digraph G { a -> b }\n", "this is a plain text file"},
        Refused{"Html", "\n<!DOCTYPE html><html><body>x</body></html>", "a web page (HTML)"},
        Refused{"OtherXml", "<?xml version=\"1.0\"?><svg/>", "an XML file"},
        Refused{"Pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", "a PDF file"},
        Refused{"Binary", std::string("\xCB\x0A\x01\xF6\x00\x00", 6), "an unknown format"},
        Refused{"OdfSpreadsheet", "", "OpenDocument file of another kind", nullptr, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::testing
