#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordSteps.h"
#include "docx/Error.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "word/DocxApplication.h"

// What producers other than Word write into packages and header parts, edited through the
// automation members as the header and footer operations drive them.

namespace folioset::word {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;

const std::string W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const std::string R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const std::string hdrType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";

// How the header part is stored and named.
struct Naming {
    std::string entry;
    std::string target;
    std::string partName;
};

const Naming plainNaming{"word/header1.xml", "header1.xml", "/word/header1.xml"};

std::vector<std::pair<std::string, std::string>> documentWithHeader(const std::string& headerXml,
                                                                    const Naming& naming) {
    return files::minimalDocx(
        "<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        "<Relationship Id=\"rId10\" Type=\"" + R + "/header\" Target=\"" + naming.target + "\"/>",
        {{naming.entry, headerXml}},
        "<Override PartName=\"" + naming.partName + "\" ContentType=\"" + hdrType + "\"/>");
}

std::string header(const std::string& inner) {
    return decl + "<w:hdr xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\">" + inner + "</w:hdr>";
}

struct NamingRow {
    std::string name;
    Naming naming;
};

class HeaderPartNaming : public ::testing::TestWithParam<NamingRow> {};

// The header a conforming producer stores under an escaped name is the one edited: no second
// part is made beside it, and nothing else in the package changes.
TEST_P(HeaderPartNaming, TheReferencedPartIsEdited) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    files::writePackage(path, documentWithHeader(header("<w:p><w:r><w:t>Old</w:t></w:r></w:p>"),
                                                 GetParam().naming));
    const std::vector<std::string> entriesBefore = files::entryNames(path);
    DocxApplicationFactory factory;
    testing::appendText(factory, path, wdSeekCurrentPageHeader, " new");
    EXPECT_EQ(files::entryNames(path), entriesBefore);
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "Old new");
    EXPECT_NE(files::entryText(path, GetParam().naming.entry).find(" new"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Producers, HeaderPartNaming,
    ::testing::Values(
        NamingRow{"Escaped", {"word/my%20header.xml", "my%20header.xml", "/word/my%20header.xml"}},
        NamingRow{"EscapedUtf8", {"word/k%C3%B6pf.xml", "k%C3%B6pf.xml", "/word/k%C3%B6pf.xml"}},
        NamingRow{"Absolute", {"word/header1.xml", "/word/header1.xml", "/word/header1.xml"}},
        NamingRow{"OtherCase", {"word/Header1.xml", "HEADER1.XML", "/WORD/HEADER1.XML"}},
        NamingRow{"Backslash",
                  {"word/hdr/header1.xml", "hdr\\header1.xml", "/word/hdr/header1.xml"}}),
    [](const ::testing::TestParamInfo<NamingRow>& row) { return row.param.name; });

// ASCII text as UTF-16LE with a byte order mark.
std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// A main part in UTF-16 is refused with a reason of its own, not taken for a damaged one.
TEST(MainPartEncoding, Utf16IsRefusedAndTheFileKeepsItsBytes) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    auto parts = documentWithHeader(header("<w:p/>"), plainNaming);
    for (auto& [name, bytes] : parts) {
        if (name == "word/document.xml") {
            std::string text = bytes;
            text.replace(text.find("UTF-8"), 5, "UTF-16");
            bytes = utf16(text);
        }
    }
    files::writePackage(path, parts);
    const std::string before = files::readFile(path);
    DocxApplicationFactory factory;
    try {
        testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
        ADD_FAILURE() << "a UTF-16 main part was edited";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_NE(e.reason().find("UTF-16"), std::string::npos) << e.reason();
    }
    EXPECT_EQ(files::readFile(path), before);
}

} // namespace
} // namespace folioset::word
