#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "WordSteps.h"
#include "WordXml.h"
#include "core/Error.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

// What producers other than Word write into packages and header parts, edited through the
// automation members as the header and footer operations drive them.

namespace folioset::word {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;
using namespace folioset::word::testing;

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

struct NamingRow {
    std::string name;
    Naming naming;
};

// Failures name the row, not its bytes.
void PrintTo(const NamingRow& row, std::ostream* out) {
    *out << row.name;
}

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

struct ShapeRow {
    std::string name;
    std::string headerInner;
    // The story's paragraphs after appending " new".
    std::string appended;
};

// Failures name the row, not its bytes.
void PrintTo(const ShapeRow& row, std::ostream* out) {
    *out << row.name;
}

class HeaderShape : public ::testing::TestWithParam<ShapeRow> {};

// Header shapes that Word, LibreOffice, pandoc and other producers write: appended text lands
// after the last character (in a paragraph of its own after a trailing table or block content
// control, as Word holds one there), and Replace leaves the text alone.
TEST_P(HeaderShape, TakesAppendAndReplace) {
    TempDir dir;
    DocxApplicationFactory factory;
    const std::string appended = dir.file("appended.docx");
    const std::string replaced = dir.file("replaced.docx");
    for (const std::string& path : {appended, replaced}) {
        files::writePackage(path, documentWithHeader(header(GetParam().headerInner), plainNaming));
    }
    testing::appendText(factory, appended, wdSeekCurrentPageHeader, " new");
    testing::replaceText(factory, replaced, wdSeekCurrentPageHeader, "R");
    EXPECT_EQ(testing::storyParagraphs(appended, wdSeekCurrentPageHeader), GetParam().appended);
    EXPECT_EQ(testing::storyParagraphs(replaced, wdSeekCurrentPageHeader), "R");
    const docx::Package reopened(appended);
    EXPECT_TRUE(reopened.xml("word/header1.xml").document_element());
}

const std::string para = "<w:p><w:r><w:t>A</w:t></w:r></w:p>";

INSTANTIATE_TEST_SUITE_P(
    Producers, HeaderShape,
    ::testing::Values(
        ShapeRow{"TrailingTable",
                 para + "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:tr>"
                        "</w:tbl>",
                 "A\nB\n new"},
        ShapeRow{"TrailingBlockContentControl",
                 para + "<w:sdt><w:sdtPr/><w:sdtContent><w:p><w:r><w:t>B</w:t></w:r></w:p>"
                        "</w:sdtContent></w:sdt>",
                 "A\nB\n new"},
        ShapeRow{"ContentControlAroundEverything",
                 "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Watermarks\"/>"
                 "</w:docPartObj></w:sdtPr><w:sdtContent>" +
                     para + "</w:sdtContent></w:sdt>",
                 "A\n new"},
        ShapeRow{"TrailingCustomXml",
                 para + "<w:customXml w:element=\"b\"><w:p><w:r><w:t>B</w:t></w:r></w:p>"
                        "</w:customXml>",
                 "A\nB new"},
        ShapeRow{"TrailingHyperlink",
                 "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:hyperlink "
                 "w:anchor=\"x\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p>",
                 "See site new"},
        ShapeRow{"TrailingSimpleField",
                 "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple "
                 "w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>",
                 "Page 1 new"},
        ShapeRow{"TrackedInsertionAndDeletion",
                 "<w:p><w:r><w:t xml:space=\"preserve\">Kept </w:t></w:r><w:ins w:id=\"1\" "
                 "w:author=\"a\"><w:r><w:t>in</w:t></w:r></w:ins><w:del w:id=\"2\" "
                 "w:author=\"a\"><w:r><w:delText>out</w:delText></w:r></w:del></w:p>",
                 "Kept in new"},
        ShapeRow{"BookmarkEndsAfterTheText",
                 "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:r><w:t>A</w:t></w:r>"
                 "<w:bookmarkEnd w:id=\"0\"/></w:p><w:bookmarkStart w:id=\"1\" w:name=\"c\"/>"
                 "<w:bookmarkEnd w:id=\"1\"/>",
                 "A new"},
        ShapeRow{"TrailingInlineContentControl",
                 "<w:p><w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:sdt><w:sdtPr/>"
                 "<w:sdtContent><w:r><w:t>Jane</w:t></w:r></w:sdtContent></w:sdt></w:p>",
                 "Name: Jane new"},
        ShapeRow{"CommentsAndInstructions", "<!-- a -->" + para + "<?pi x?><!-- b -->", "A new"},
        ShapeRow{"CharacterData", "<w:p><w:r><w:t><![CDATA[A<B]]></w:t></w:r></w:p>", "A<B new"},
        ShapeRow{"NoParagraph", "", " new"}),
    [](const ::testing::TestParamInfo<ShapeRow>& row) { return row.param.name; });

struct FormattingRow {
    std::string name;
    std::string headerInner;
    bool replace;
    // The one run property the typed text carries, empty for none.
    std::string property;
};

// Failures name the row, not its bytes.
void PrintTo(const FormattingRow& row, std::ostream* out) {
    *out << row.name;
}

class TypedTextFormatting : public ::testing::TestWithParam<FormattingRow> {};

// Typed text takes the formatting of the character before it (for Replace, of the first
// character deleted); a run that holds no character lends none.
TEST_P(TypedTextFormatting, ComesFromACharacterNotFromAnEmptyRun) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    files::writePackage(path, documentWithHeader(header(GetParam().headerInner), plainNaming));
    DocxApplicationFactory factory;
    if (GetParam().replace) {
        testing::replaceText(factory, path, wdSeekCurrentPageHeader, "typed");
    } else {
        testing::appendText(factory, path, wdSeekCurrentPageHeader, "typed");
    }
    const docx::Package package(path);
    pugi::xml_node typed;
    for (pugi::xpath_node t : package.xml("word/header1.xml").select_nodes("//w:t")) {
        if (std::string_view(t.node().text().get()) == "typed") {
            typed = t.node().parent();
        }
    }
    ASSERT_TRUE(typed);
    const pugi::xml_node property = typed.child("w:rPr").first_child();
    EXPECT_EQ(property ? std::string(property.name()) : std::string(), GetParam().property);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TypedTextFormatting,
    ::testing::Values(
        FormattingRow{"EmptyTextAfterACharacter",
                      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>X</w:t></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:t></w:t></w:r></w:p>",
                      false, "w:b"},
        FormattingRow{"OnlyAnEmptyRun",
                      "<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr>"
                      "<w:r><w:rPr><w:i/></w:rPr></w:r></w:p>",
                      false, "w:b"},
        FormattingRow{"RenderingHintAfterACharacter",
                      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>X</w:t></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:lastRenderedPageBreak/></w:r></w:p>",
                      false, "w:b"},
        FormattingRow{"EmptyParagraphMark",
                      "<w:p><w:r><w:t>A</w:t></w:r></w:p>"
                      "<w:p><w:pPr><w:rPr><w:u w:val=\"single\"/></w:rPr></w:pPr></w:p>",
                      false, "w:u"},
        FormattingRow{"FieldEndCharacter",
                      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>"
                      "PAGE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
                      "</w:r><w:r><w:rPr><w:b/></w:rPr><w:t>1</w:t></w:r>"
                      "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
                      false, ""},
        FormattingRow{"ReplaceSkipsALeadingEmptyRun",
                      "<w:p><w:r><w:rPr><w:i/></w:rPr></w:r>"
                      "<w:r><w:rPr><w:b/></w:rPr><w:t>X</w:t></w:r></w:p>",
                      true, "w:b"}),
    [](const ::testing::TestParamInfo<FormattingRow>& row) { return row.param.name; });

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
