/*
 * Tests of the Word layer's editing of header and footer stories in .docx packages. Each test
 * builds a package inline in the fixture's temporary folder and checks the written XML part by
 * part. Most go through the appendText, replaceText, storyText and storyParagraphs steps; others
 * drive the Application, Document, Selection and view objects directly to cover seek views,
 * settings, quitting, clipboard transfer and Selection.Text. The HeldSaves tests and those after
 * them cover the factory's holdSaves, writeHeld, dropHeld and expectNext, which keep saves in
 * memory until asked and read documents ahead.
 */
#include "support/TestNames.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "WordSteps.h"
#include "WordXml.h"
#include "core/Error.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

namespace folioset::word {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;

using namespace folioset::word::testing;

// Builds one Override element for the extraContentTypes argument of minimalDocx.
std::string override(const std::string& part, const std::string& type) {
    return "<Override PartName=\"/" + part + "\" ContentType=\"" + type + "\"/>";
}

// A document whose first section uses header1.xml, with `settings` as its settings part.
std::vector<std::pair<std::string, std::string>>
documentWithHeader(const std::string& headerInner,
                   const std::string& settings = "<w:settings xmlns:w=\"" + W + "\"/>") {
    // rId10 and rId11 tie the sectPr's headerReference and the settings part to the relationships;
    // header1.xml is wrapped by header(), settings gets decl prepended, and both are typed by
    // Overrides.
    return files::minimalDocx(
        "<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        rel("rId10", "header", "header1.xml") + rel("rId11", "settings", "settings.xml"),
        {{"word/header1.xml", header(headerInner)}, {"word/settings.xml", decl + settings}},
        override("word/header1.xml", hdrType) + override("word/settings.xml", settingsType));
}

// Every test gets its own TempDir with path at doc.docx inside it; make overwrites that file, so a
// test may call it more than once.
class WordLayer : public ::testing::Test {
  protected:
    std::string make(const std::vector<std::pair<std::string, std::string>>& parts) {
        files::writePackage(path, parts);
        return path;
    }

    // parse_ws_pcdata keeps whitespace-only text nodes, so a w:t holding only spaces is still
    // seen. A parse failure is reported with the part name, but the empty document is still
    // returned.
    pugi::xml_document parsePart(const std::string& part) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(files::entryText(path, part).c_str(),
                                    pugi::parse_default | pugi::parse_ws_pcdata))
            << part;
        return doc;
    }

    TempDir dir;
    std::string path = dir.file("doc.docx");
    DocxApplicationFactory factory;
};

// The appended text goes into a new run after the last one, copying its bold rPr, and its w:t gets
// xml:space="preserve" for the leading space; the paragraph's centering stays.
TEST_F(WordLayer, AppendContinuesTheLastLineInTheLastRunsFormatting) {
    make(documentWithHeader("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                            "<w:r><w:rPr><w:b/></w:rPr><w:t>Old</w:t></w:r></w:p>"));
    testing::appendText(factory, path, wdSeekCurrentPageHeader, " new");
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "Old new");
    const pugi::xml_document hdr = parsePart("word/header1.xml");
    const pugi::xml_node last = hdr.child("w:hdr").child("w:p").last_child();
    EXPECT_TRUE(last.child("w:rPr").child("w:b"));
    EXPECT_STREQ(last.child("w:t").attribute("xml:space").value(), "preserve");
}

TEST_F(WordLayer, TypedLineBreaksStartParagraphsWithTheSameFormatting) {
    make(documentWithHeader("<w:p w14:paraId=\"1\" xmlns:w14=\"x\"><w:pPr><w:jc w:val=\"right\"/>"
                            "</w:pPr><w:r><w:t>A</w:t></w:r></w:p>"));
    // \r\n, \r and \n each start a paragraph, a tab stays inside the text and the \x01 byte is
    // dropped, so A1\t2, 3, 4 and 5 make four paragraphs.
    testing::appendText(factory, path, wdSeekCurrentPageHeader,
                        "1\t2\r\n3\r4\n\x01"
                        "5");
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "A1\t2\n3\n4\n5");
    const pugi::xml_document hdr = parsePart("word/header1.xml");
    int paragraphs = 0;
    for (pugi::xml_node p : hdr.child("w:hdr").children("w:p")) {
        ++paragraphs;
        EXPECT_STREQ(p.child("w:pPr").child("w:jc").attribute("w:val").value(), "right");
        // New paragraphs copy the pPr but not w14:paraId, so only the first paragraph keeps that
        // id and no two share it.
        EXPECT_TRUE(paragraphs == 1 || !p.attribute("w14:paraId"));
    }
    EXPECT_EQ(paragraphs, 4);
}

TEST_F(WordLayer, ReplaceLeavesTheTextAloneInTheFirstParagraphsFormatting) {
    make(documentWithHeader(
        "<w:p><w:pPr><w:pStyle w:val=\"Header\"/><w:jc w:val=\"center\"/></w:pPr>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>One</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>Two</w:t></w:r></w:p>"));
    // Replace keeps one paragraph carrying the first paragraph's pPr and the first run's rPr, and
    // drops the table and the second paragraph, leaving the root with exactly one child.
    testing::replaceText(factory, path, wdSeekCurrentPageHeader, "New");
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "New");
    const pugi::xml_document hdr = parsePart("word/header1.xml");
    const pugi::xml_node root = hdr.child("w:hdr");
    EXPECT_EQ(std::distance(root.begin(), root.end()), 1);
    const pugi::xml_node p = root.child("w:p");
    EXPECT_STREQ(p.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Header");
    EXPECT_STREQ(p.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
    EXPECT_TRUE(p.child("w:r").child("w:rPr").child("w:i"));
}

TEST_F(WordLayer, ReplaceWithEmptyTextLeavesTheStoryEmpty) {
    make(documentWithHeader("<w:p><w:r><w:t>Old</w:t></w:r></w:p>"));
    // Empty replacement text still leaves one empty paragraph behind, which reads as "".
    testing::replaceText(factory, path, wdSeekCurrentPageHeader, "");
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "");
}

TEST_F(WordLayer, LongAndInternationalTextIsWrittenWhole) {
    make(documentWithHeader("<w:p/>"));
    // Starts with multi-byte UTF-8 characters and is padded with digits to at least 100000 bytes,
    // so any truncation or re-encoding would show in the comparison.
    std::string text =
        "\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 ";
    while (text.size() < 100000) {
        text += "0123456789";
    }
    testing::appendText(factory, path, wdSeekCurrentPageHeader, text);
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), text);
}

TEST_F(WordLayer, AStoryEndingInATableGetsAParagraphAfterIt) {
    // The story ends in a table followed by a bookmarkEnd; the appended text must go into a new
    // paragraph placed last, after the bookmarkEnd, rather than into a table cell.
    make(documentWithHeader(
        "<w:p><w:r><w:t>A</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:bookmarkEnd w:id=\"0\"/>"));
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "C");
    const pugi::xml_document hdr = parsePart("word/header1.xml");
    const pugi::xml_node last = hdr.child("w:hdr").last_child();
    EXPECT_STREQ(last.name(), "w:p");
    EXPECT_STREQ(last.child("w:r").child_value("w:t"), "C");
    EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "A\nB\nC");
}

// The w:titlePg written into the section, and the w:type the created headerReference must carry.
struct TitlePageRow {
    std::string titlePg;
    std::string expectedType;
};

class MissingStory : public WordLayer, public ::testing::WithParamInterface<TitlePageRow> {};

// A first section without the story gets a new part, related, typed and referenced in order.
TEST_P(MissingStory, IsCreatedAndReferencedBeforeThePageSettings) {
    // The section already holds a footer reference and a pgSz, so the order check can see the new
    // headerReference land between them.
    make(files::minimalDocx(
        "<w:p/><w:sectPr><w:footerReference w:type=\"default\" "
        "r:id=\"rId12\"/><w:pgSz w:w=\"11906\"/>" +
            GetParam().titlePg + "</w:sectPr>",
        rel("rId12", "footer", "footer1.xml"),
        {{"word/footer1.xml", decl + "<w:ftr xmlns:w=\"" + W + "\"><w:p/></w:ftr>"}},
        override("word/footer1.xml",
                 "application/"
                 "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml")));
    const auto before = files::rawEntries(path);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "Head");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "Head");

    const docx::Package package(path);
    // Exactly one header relationship must exist, and its id is compared with the r:id of the new
    // reference below.
    const auto rels = package.relationships("word/document.xml").findByType("header");
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(rels[0].target, "header1.xml");
    EXPECT_EQ(package.contentTypes().typeOf("word/header1.xml"), hdrType);
    const pugi::xml_document doc = parsePart("word/document.xml");
    const pugi::xml_node sectPr = doc.child("w:document").child("w:body").child("w:sectPr");
    const pugi::xml_node first = sectPr.first_child();
    EXPECT_STREQ(first.name(), "w:footerReference");
    EXPECT_STREQ(first.next_sibling().name(), "w:headerReference");
    EXPECT_STREQ(first.next_sibling().attribute("w:type").value(), GetParam().expectedType.c_str());
    EXPECT_STREQ(first.next_sibling().attribute("r:id").value(), rels[0].id.c_str());
    EXPECT_STREQ(first.next_sibling().next_sibling().name(), "w:pgSz");
    // The footer and the package relationships were not touched.
    const auto after = files::rawEntries(path);
    EXPECT_EQ(after.at("word/footer1.xml").compressed, before.at("word/footer1.xml").compressed);
    EXPECT_EQ(after.at("_rels/.rels").compressed, before.at("_rels/.rels").compressed);
}

// titlePg with no val or with val 1 switches on first-page stories, so the created header is the
// first-page one; val 0, false or off count as absent and give the default header.
INSTANTIATE_TEST_SUITE_P(TitlePage, MissingStory,
                         ::testing::Values(TitlePageRow{"", "default"},
                                           TitlePageRow{"<w:titlePg/>", "first"},
                                           TitlePageRow{"<w:titlePg w:val=\"1\"/>", "first"},
                                           TitlePageRow{"<w:titlePg w:val=\"0\"/>", "default"},
                                           TitlePageRow{"<w:titlePg w:val=\"false\"/>", "default"},
                                           TitlePageRow{"<w:titlePg w:val=\"off\"/>", "default"}),
                         files::rowNameBy([](const TitlePageRow& row) {
                             // rowNameBy puts the index first, so row 2 becomes
                             // row2_w_titlePg_w_val_1; without it the names built from these XML
                             // snippets would be too alike to tell apart.
                             return row.titlePg.empty() ? "no_titlePg" : row.titlePg;
                         }));

// name serves both as the test name and as what PrintTo shows.
struct HeldRow {
    const char* name;
    std::string body;
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const HeldRow& row, std::ostream* os) {
    *os << row.name;
}

class HeldSaves : public WordLayer, public ::testing::WithParamInterface<HeldRow> {};

// A held save is written once, when asked, and gives what the two saves give one after the
// other, even when both steps add a reference to the same section properties.
TEST_P(HeldSaves, WriteOnceWhatTwoSavesInARowWrite) {
    // twice.docx gets the two appends saved one after the other, doc.docx gets them under a hold,
    // and the results must match part for part.
    const std::string twice = dir.file("twice.docx");
    files::writePackage(twice, files::minimalDocx(GetParam().body));
    make(files::minimalDocx(GetParam().body));
    const auto original = files::readFile(path);

    testing::appendText(factory, twice, wdSeekCurrentPageHeader, "Head");
    testing::appendText(factory, twice, wdSeekCurrentPageFooter, "Foot");

    // From holdSaves until writeHeld, saves of this path stay in memory; the file's bytes are
    // checked unchanged before the write.
    factory.holdSaves(path);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "Head");
    testing::appendText(factory, path, wdSeekCurrentPageFooter, "Foot");
    EXPECT_EQ(files::readFile(path), original) << "written before the last step";
    factory.writeHeld(path);

    const docx::Package expected(twice);
    const docx::Package held(path);
    // Part names must match exactly, so the hold may neither add nor lose a part compared with the
    // two saves.
    ASSERT_EQ(held.partNames(), expected.partNames());
    for (const std::string& part : expected.partNames()) {
        EXPECT_EQ(held.readBytes(part), expected.readBytes(part)) << part;
    }
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "Head");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageFooter), "Foot");

    // Holding ended with the write: the next save is written at once.
    testing::appendText(factory, path, wdSeekCurrentPageFooter, "!");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageFooter), "Foot!");
}

// Bodies without a sectPr, empty, with a sectPr lacking stories, and with a paragraph sectPr
// before the body one; in each, the header step and the footer step both add references to the
// same section properties.
INSTANTIATE_TEST_SUITE_P(
    Sections, HeldSaves,
    ::testing::Values(HeldRow{"NoSectionProperties", "<w:p/>"}, HeldRow{"EmptyBody", ""},
                      HeldRow{"SectionWithoutStories", "<w:p/><w:sectPr><w:pgSz/></w:sectPr>"},
                      HeldRow{"ParagraphSection",
                              "<w:p><w:pPr><w:sectPr/></w:pPr></w:p><w:p/><w:sectPr/>"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WordLayer, ADroppedHoldWritesNothing) {
    make(files::minimalDocx("<w:p/>"));
    const auto original = files::readFile(path);
    factory.holdSaves(path);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "Head");
    // dropHeld discards the kept changes, so the later writeHeld has nothing to write and the file
    // keeps its original bytes.
    factory.dropHeld(path);
    factory.writeHeld(path);
    EXPECT_EQ(files::readFile(path), original);
    // The next open reads the file again.
    testing::appendText(factory, path, wdSeekCurrentPageFooter, "Foot");
    // The empty header shows that the dropped change was not read back from memory.
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageFooter), "Foot");
}

// The next document is read while the current one is edited: the held document it gives is
// edited and written as one opened in its turn would be, byte for byte, and a file another
// program saved after it was read is read again instead of being written over.
TEST_P(HeldSaves, ADocumentReadAheadIsWrittenAsOneReadInItsTurn) {
    const std::string inTurn = dir.file("in-turn.docx");
    files::writePackage(inTurn, files::minimalDocx(GetParam().body));
    make(files::minimalDocx(GetParam().body));
    // inTurn is edited first with nothing read ahead; for path, expectNext announces it before it
    // is opened, and both results must then match byte for byte.
    for (const std::string& file : {inTurn, path}) {
        if (file == path) {
            factory.expectNext({path});
        }
        factory.holdSaves(file);
        testing::appendText(factory, file, wdSeekCurrentPageHeader, "Head");
        testing::appendText(factory, file, wdSeekCurrentPageFooter, "Foot");
        factory.writeHeld(file);
    }
    const docx::Package expected(inTurn);
    const docx::Package readAhead(path);
    ASSERT_EQ(readAhead.partNames(), expected.partNames());
    for (const std::string& part : expected.partNames()) {
        EXPECT_EQ(readAhead.readBytes(part), expected.readBytes(part)) << part;
    }
}

// Two documents read ahead at once, as a run on two cores does; the first is saved by another
// program in the meantime, the second is kept across the run's next call.
TEST_F(WordLayer, ADocumentSavedByAnotherProgramAfterItWasReadAheadIsReadAgain) {
    make(documentWithHeader("<w:p><w:r><w:t>Old</w:t></w:r></w:p>"));
    const std::string second = dir.file("second.docx");
    files::writePackage(second, documentWithHeader("<w:p><w:r><w:t>Second</w:t></w:r></w:p>"));
    // Both files are announced before either is opened; the rename that follows replaces path
    // after the read-ahead, which must notice it.
    factory.expectNext({path, second});
    // Another program's save: a new file renamed over the old one.
    const std::string saved = dir.file("saved.docx");
    files::writePackage(saved, documentWithHeader("<w:p><w:r><w:t>Theirs</w:t></w:r></w:p>"));
    std::filesystem::rename(saved, path);
    for (const std::string& file : {path, second}) {
        factory.holdSaves(file);
        // While path is edited, second is announced again so it is kept across this call; while
        // second is edited, nothing more is expected.
        factory.expectNext(file == path ? std::vector<std::string>{second}
                                        : std::vector<std::string>{});
        testing::appendText(factory, file, wdSeekCurrentPageHeader, " mine");
        factory.writeHeld(file);
    }
    // The appended text lands on the other program's content, not on the Old that was read ahead.
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "Theirs mine");
    EXPECT_EQ(testing::storyText(second, wdSeekCurrentPageHeader), "Second mine");
}

// An empty append to a missing footer creates no part and leaves document.xml's stored bytes
// untouched.
TEST_F(WordLayer, AppendingNothingToAMissingStoryCreatesNothing) {
    make(files::minimalDocx("<w:p/><w:sectPr/>"));
    const auto before = files::rawEntries(path);
    testing::appendText(factory, path, wdSeekCurrentPageFooter, "");
    const auto after = files::rawEntries(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at("word/document.xml").compressed, before.at("word/document.xml").compressed);
}

TEST_F(WordLayer, TheFirstSectionIsTheFirstParagraphSectionNotATrackedOne) {
    // The first paragraph's sectPr exists only inside a pPrChange and the second's holds a
    // sectPrChange, both pointing at header3; the first real section is the second paragraph's,
    // which uses rId1 and header1.
    make(files::minimalDocx(
        "<w:p><w:pPr><w:pPrChange w:id=\"1\"><w:pPr><w:sectPr><w:headerReference "
        "w:type=\"default\" r:id=\"rId3\"/></w:sectPr></w:pPr></w:pPrChange></w:pPr></w:p>"
        "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
        "<w:sectPrChange w:id=\"2\"><w:sectPr><w:headerReference w:type=\"default\" "
        "r:id=\"rId3\"/></w:sectPr></w:sectPrChange></w:sectPr></w:pPr></w:p>"
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/></w:sectPr>",
        rel("rId1", "header", "header1.xml") + rel("rId2", "header", "header2.xml") +
            rel("rId3", "header", "header3.xml"),
        {{"word/header1.xml", header("<w:p><w:r><w:t>one</w:t></w:r></w:p>")},
         {"word/header2.xml", header("<w:p><w:r><w:t>two</w:t></w:r></w:p>")},
         {"word/header3.xml", header("<w:p><w:r><w:t>three</w:t></w:r></w:p>")}},
        override("word/header1.xml", hdrType) + override("word/header2.xml", hdrType) +
            override("word/header3.xml", hdrType)));
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "+");
    // Only header1 changes; header2, the body section's header, keeps its exact bytes.
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "one+");
    const docx::Package package(path);
    EXPECT_EQ(package.readBytes("word/header2.xml"),
              header("<w:p><w:r><w:t>two</w:t></w:r></w:p>"));
}

TEST_F(WordLayer, ADocumentWithoutSectionPropertiesGetsThemAtTheEndOfTheBody) {
    // A body without any section properties gets a sectPr as the last child of w:body, holding the
    // new footerReference.
    make(files::minimalDocx("<w:p><w:r><w:t>Body</w:t></w:r></w:p>"));
    testing::appendText(factory, path, wdSeekCurrentPageFooter, "Foot");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageFooter), "Foot");
    const pugi::xml_document doc = parsePart("word/document.xml");
    const pugi::xml_node body = doc.child("w:document").child("w:body");
    EXPECT_STREQ(body.last_child().name(), "w:sectPr");
    EXPECT_STREQ(body.last_child().first_child().name(), "w:footerReference");
}

TEST_F(WordLayer, PrefixesAreTheOnesThePartsBind) {
    // The main part uses the prefix ns0 and binds no r prefix; the new headerReference takes ns0,
    // the sectPr gains its own xmlns:r, and the id is rId1 because the main part had no .rels.
    const std::string ns0 = "<ns0:document xmlns:ns0=\"" + W +
                            "\"><ns0:body><ns0:p/>"
                            "<ns0:sectPr><ns0:pgSz/></ns0:sectPr></ns0:body></ns0:document>";
    auto parts = files::minimalDocx("");
    // Index 2 is word/document.xml in minimalDocx's order.
    parts[2].second = decl + ns0;
    make(parts);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "A");
    const std::string document = files::entryText(path, "word/document.xml");
    EXPECT_NE(document.find("<ns0:sectPr xmlns:r=\"" + R +
                            "\"><ns0:headerReference ns0:type=\"default\" r:id=\"rId1\"/>"
                            "<ns0:pgSz/></ns0:sectPr>"),
              std::string::npos)
        << document;
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "A");

    // A header in a default namespace gets unprefixed elements.
    files::writePackage(path, documentWithHeader(""));
    {
        docx::Package package(path);
        package.addPart("word/header1.xml",
                        decl + "<hdr xmlns=\"" + W + "\"><p><r><t>Old</t></r></p></hdr>");
        package.save();
    }
    testing::appendText(factory, path, wdSeekCurrentPageHeader, " x\r\ny");
    // The appended run has no rPr because Old's run has none, and y becomes its own paragraph,
    // both unprefixed in the default namespace.
    EXPECT_EQ(files::entryText(path, "word/header1.xml"),
              decl + "<hdr xmlns=\"" + W +
                  "\"><p><r><t>Old</t></r><r><t xml:space=\"preserve\"> x</t></r></p>"
                  "<p><r><t>y</t></r></p></hdr>");
}

TEST_F(WordLayer, StrictDocumentsGetStrictStories) {
    const std::string sw = "http://purl.oclc.org/ooxml/wordprocessingml/main";
    const std::string sr = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    auto parts = files::minimalDocx("");
    // Both the package rels and the main part use the Strict URIs; the created header relationship
    // and part must use them too, instead of the transitional W and R.
    parts[1].second = decl +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                      sr + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    parts[2].second = decl + "<w:document xmlns:w=\"" + sw + "\" xmlns:r=\"" + sr +
                      "\"><w:body><w:p/><w:sectPr/></w:body></w:document>";
    make(parts);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "S");
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "S");
    const docx::Package package(path);
    EXPECT_EQ(package.flavor(), docx::Flavor::Strict);
    const auto rels = package.relationships("word/document.xml").list();
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(rels[0].type, sr + "/header");
    EXPECT_NE(package.readBytes("word/header1.xml").find(sw), std::string::npos);
}

TEST_F(WordLayer, OddAndEvenGoesOffAndTheViewStaysAsItWas) {
    // The settings turn on evenAndOddHeaders and set the normal view; opening reports
    // wdNormalView, and after an append only evenAndOddHeaders is gone, with view and zoom kept in
    // place.
    make(documentWithHeader("<w:p/>", "<w:settings xmlns:w=\"" + W +
                                          "\"><w:view w:val=\"normal\"/><w:zoom w:percent=\"90\"/>"
                                          "<w:evenAndOddHeaders/></w:settings>"));
    {
        const auto app = factory.createApplication();
        Document& document = app->documents().open(path);
        EXPECT_EQ(document.activeWindow().view().type(), wdNormalView);
    }
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
    EXPECT_EQ(files::entryText(path, "word/settings.xml"),
              decl + "<w:settings xmlns:w=\"" + W +
                  "\"><w:view w:val=\"normal\"/><w:zoom w:percent=\"90\"/></w:settings>");
}

TEST_F(WordLayer, SettingsWithNothingToChangeKeepTheirBytes) {
    // Single quotes, a doubled space, a trailing CRLF and evenAndOddHeaders already 0 leave
    // nothing to change, so the part's stored bytes must stay exact instead of being written anew.
    const std::string settings =
        "<w:settings  xmlns:w='" + W + "'><w:evenAndOddHeaders w:val='0' /></w:settings>\r\n";
    make(documentWithHeader("<w:p/>", settings));
    const auto before = files::rawEntries(path);
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
    EXPECT_EQ(files::rawEntries(path).at("word/settings.xml").compressed,
              before.at("word/settings.xml").compressed);

    // Without a settings part the view is print layout, and nothing is added.
    make(files::minimalDocx("<w:p/>"));
    testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
    // Five entries after the append: content types, package rels, document, its new rels and the
    // new header, so no settings part was made.
    EXPECT_EQ(files::entryNames(path).size(), 5u);
}

TEST_F(WordLayer, ANewViewTypeIsWrittenOnlyWhenItDiffers) {
    make(documentWithHeader("<w:p/>"));
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    // setType(4) is rejected with Error and leaves wdWebView in place, so the saved settings part
    // holds only the web view.
    document.activeWindow().view().setType(wdWebView);
    EXPECT_THROW(document.activeWindow().view().setType(4), Error);
    document.saveAs(path);
    EXPECT_EQ(files::entryText(path, "word/settings.xml"),
              decl + "<w:settings xmlns:w=\"" + W + "\"><w:view w:val=\"web\"/></w:settings>");
}

// Text typed in a document marked saved, with alerts off, is lost on quit: the file keeps its
// bytes and the application gives no documents afterwards.
TEST_F(WordLayer, QuittingWritesNothing) {
    make(documentWithHeader("<w:p/>"));
    const std::string bytes = files::readFile(path);
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    document.pageSetup().setOddAndEvenPagesHeaderFooter(false);
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
    document.activeWindow().selection().typeText("lost");
    document.setSaved(true);
    app->setDisplayAlerts(false);
    app->quit();
    EXPECT_EQ(files::readFile(path), bytes);
    EXPECT_THROW(app->documents(), Error);
}

TEST_F(WordLayer, TheMainTextIsNotEditable) {
    make(documentWithHeader("<w:p/>"));
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    // With no header or footer seek view set, typing throws, and so does seeking with the value 1.
    EXPECT_THROW(document.activeWindow().selection().typeText("x"), Error);
    EXPECT_THROW(document.activeWindow().activePane().view().setSeekView(1), Error);
}

TEST_F(WordLayer, ClearFormattingStripsTheParagraphAtTheInsertionPoint) {
    make(documentWithHeader("<w:p><w:pPr><w:pStyle w:val=\"H\"/></w:pPr><w:r><w:rPr><w:b/>"
                            "</w:rPr><w:t>A</w:t></w:r></w:p>"));
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    // Seeking away and back, deleting the whole story and clearing formatting leave a paragraph
    // without pStyle or bold, so the typed B is written plain.
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageFooter);
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
    Selection& selection = document.activeWindow().selection();
    selection.wholeStory();
    selection.typeBackspace();
    selection.clearFormatting();
    selection.typeText("B");
    document.saveAs(path);
    EXPECT_EQ(files::entryText(path, "word/header1.xml"),
              header("<w:p><w:r><w:t>B</w:t></w:r></w:p>"));
}

// copy keeps the story part's bytes; paste records the part it was given and whether `at` had no
// children besides an optional pPr, then appends a run reading pasted, or an empty run when the
// copied bytes were empty.
class RecordingTransfer : public StoryTransfer {
  public:
    struct Content : ClipboardContent {
        std::string from;
    };

    std::shared_ptr<const ClipboardContent> copy(const docx::Package& source,
                                                 const std::string& storyPart) override {
        auto content = std::make_shared<Content>();
        content->from = source.readBytes(storyPart);
        return content;
    }

    void paste(docx::Package& target, const std::string& storyPart, pugi::xml_node at,
               const ClipboardContent& content) override {
        pastedInto = storyPart;
        // A paragraph holding only a w:pPr has one child and counts as empty; one holding a run
        // besides it does not.
        atWasEmpty = std::distance(at.begin(), at.end()) == (at.child("w:pPr") ? 1 : 0);
        at.append_child("w:r").append_child("w:t").text().set(
            static_cast<const Content&>(content).from.size() > 0 ? "pasted" : "");
        static_cast<void>(target);
    }

    std::string pastedInto;
    bool atWasEmpty = false;
};

TEST_F(WordLayer, CopyAndPasteGoThroughTheTransferAndTheSharedClipboard) {
    const auto transfer = std::make_shared<RecordingTransfer>();
    // Applications made by this factory share its clipboard, so a copy in one can be pasted in
    // another.
    DocxApplicationFactory withTransfer(transfer);
    make(documentWithHeader("<w:p><w:r><w:t>Source</w:t></w:r></w:p>"));
    const std::string source = files::readFile(path);
    {
        const auto app = withTransfer.createApplication();
        Document& document = app->documents().open(path);
        document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
        // An empty clipboard pastes nothing.
        document.activeWindow().selection().paste();
        EXPECT_TRUE(transfer->pastedInto.empty());
        document.activeWindow().activePane().selection().wholeStory();
        document.activeWindow().activePane().selection().copy();
        // setSaved(true) before quit, so the copy leaves the source file's bytes as they were.
        document.setSaved(true);
        app->quit();
    }
    EXPECT_EQ(files::readFile(path), source);
    ASSERT_TRUE(withTransfer.clipboardContent());

    const std::string target = dir.file("target.docx");
    // The target has no header; seeking into it and pasting puts the content into a created
    // header1.xml.
    files::writePackage(target, files::minimalDocx("<w:p/><w:sectPr/>"));
    {
        const auto app = withTransfer.createApplication();
        Document& document = app->documents().open(target);
        document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
        Selection& selection = document.activeWindow().selection();
        selection.wholeStory();
        selection.typeBackspace();
        selection.paste();
        document.saveAs(target);
        app->quit();
    }
    EXPECT_EQ(transfer->pastedInto, "word/header1.xml");
    // typeBackspace after wholeStory left the paragraph empty when paste was called.
    EXPECT_TRUE(transfer->atWasEmpty);
    EXPECT_EQ(testing::storyText(target, wdSeekCurrentPageHeader), "pasted");

    const auto app = factory.createApplication();
    Document& document = app->documents().open(target);
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
    // The factory made without a transfer throws on both copy and paste.
    EXPECT_THROW(document.activeWindow().selection().copy(), Error);
    EXPECT_THROW(document.activeWindow().selection().paste(), Error);
}

struct TextRow {
    const char* name;
    std::string headerInner;
    std::string text;
};

void PrintTo(const TextRow& row, std::ostream* os) {
    *os << row.name;
}

class SelectionText : public WordLayer, public ::testing::WithParamInterface<TextRow> {};

// Selection.Text reads the story as it stands on the page, and an insertion point reads as
// nothing.
TEST_P(SelectionText, ReadsTheWholeStoryAsThePageShowsIt) {
    make(documentWithHeader(GetParam().headerInner));
    const std::string bytes = files::readFile(path);
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
    Selection& selection = document.activeWindow().selection();
    // Before wholeStory the selection is an insertion point and reads as empty; quitting
    // afterwards must write nothing.
    EXPECT_EQ(selection.text(), "");
    selection.wholeStory();
    EXPECT_EQ(selection.text(), GetParam().text);
    app->quit();
    EXPECT_EQ(files::readFile(path), bytes);
}

// Paragraphs are separated, not ended, by \n, a w:br reads as \v and w:tab as \t; a field shows
// its result instead of its instruction, a page break adds nothing, deleted text is skipped, table
// cells read as paragraphs and text-box content is left out.
INSTANTIATE_TEST_SUITE_P(
    Stories, SelectionText,
    ::testing::Values(
        TextRow{"Empty", "<w:p/>", ""}, TextRow{"EmptyParagraphs", "<w:p/><w:p/>", "\n"},
        TextRow{"Paragraphs",
                "<w:p><w:r><w:t>Northwind</w:t><w:tab/><w:t xml:space=\"preserve\">Traders "
                "</w:t><w:br/><w:t>Internal</w:t></w:r></w:p><w:p/>"
                "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText>PAGE</w:instrText></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                "<w:r><w:br w:type=\"page\"/></w:r></w:p>",
                "Northwind\tTraders \vInternal\n\nPage 1"},
        TextRow{"TrackedChanges",
                "<w:p><w:ins><w:r><w:t>new</w:t></w:r></w:ins>"
                "<w:del><w:r><w:delText>old</w:delText></w:r></w:del></w:p>",
                "new"},
        TextRow{"TableAndContentControl",
                "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc>"
                "<w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                "<w:sdt><w:sdtContent><w:p><w:hyperlink><w:r><w:t>C</w:t></w:r></w:hyperlink>"
                "</w:p></w:sdtContent></w:sdt>",
                "A\nB\nC"},
        TextRow{"TextBox",
                "<w:p><w:r><w:pict><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p>"
                "</w:txbxContent></w:pict><w:t>outside</w:t></w:r></w:p>",
                "outside"}),
    files::RowName());

struct FirstPageRow {
    const char* name;
    std::string sectionReferences;
    std::string text;
};

void PrintTo(const FirstPageRow& row, std::ostream* os) {
    *os << row.name;
}

class FirstPageText : public WordLayer, public ::testing::WithParamInterface<FirstPageRow> {};

// The story read is the one the edits reach: the first page's own when the first section has
// a distinct first page.
TEST_P(FirstPageText, IsTheStoryOfTheFirstPage) {
    // header1 reads Default and header2 reads First; which one is read depends on the section's
    // references and titlePg.
    make(files::minimalDocx(
        "<w:p/><w:sectPr>" + GetParam().sectionReferences + "</w:sectPr>",
        rel("rId10", "header", "header1.xml") + rel("rId11", "header", "header2.xml"),
        {{"word/header1.xml", header("<w:p><w:r><w:t>Default</w:t></w:r></w:p>")},
         {"word/header2.xml", header("<w:p><w:r><w:t>First</w:t></w:r></w:p>")}},
        override("word/header1.xml", hdrType) + override("word/header2.xml", hdrType)));
    const auto app = factory.createApplication();
    Document& document = app->documents().open(path);
    document.pageSetup().setOddAndEvenPagesHeaderFooter(false);
    document.activeWindow().activePane().view().setSeekView(wdSeekCurrentPageHeader);
    document.activeWindow().selection().wholeStory();
    EXPECT_EQ(document.activeWindow().selection().text(), GetParam().text);
}

// With titlePg but no first-page reference the story is empty rather than the default one; without
// titlePg a first-page reference is ignored.
INSTANTIATE_TEST_SUITE_P(
    TitlePage, FirstPageText,
    ::testing::Values(
        FirstPageRow{"DistinctFirstPage",
                     "<w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
                     "<w:headerReference w:type=\"first\" r:id=\"rId11\"/><w:titlePg/>",
                     "First"},
        FirstPageRow{"SameOnEveryPage",
                     "<w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
                     "<w:headerReference w:type=\"first\" r:id=\"rId11\"/>",
                     "Default"},
        FirstPageRow{"DistinctFirstPageWithoutItsStory",
                     "<w:headerReference w:type=\"default\" r:id=\"rId10\"/><w:titlePg/>", ""},
        FirstPageRow{"NoHeader", "", ""}),
    files::RowName());

} // namespace
} // namespace folioset::word
