/*
 * Builds small .docx packages that each have one header and one footer, spoils one piece of each
 * per case, and then asks the editor to append or replace text in the header or footer story.
 * Story holds the parts of a sound document, and with() changes a copy of it. writeDocument turns
 * a Story into a package on disk. The parameterized test expects an Error naming the file and
 * holding a reason phrase, and it expects the file's bytes and the folder listing to be unchanged.
 * Two further tests show that nesting under the limit, and harmless endings after the main root,
 * are still edited.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WordSteps.h"
#include "WordXml.h"
#include "core/Error.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

// Documents made to hurt the editor: nesting deep enough to exhaust a recursive walk, stories
// reached under a false name, and parts that are not one XML tree. Each is refused with a
// sentence and keeps every byte; nothing crashes.

namespace folioset::word {
namespace {

namespace files = folioset::testing;
using namespace folioset::word::testing;

// Namespace for both relationship parts: the package-level one and the one belonging to the main
// part.
const std::string relsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// Used for the footer override and as the expected content type when the footer relationship
// points at the header part.
const std::string ftrType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
// Written into the main part's override; the HeaderIsTheMainDocument row expects this string back
// in its reason.
const std::string mainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// Writes `depth` opening tags, then `inner`, then `depth` closing tags; for example, depth 2 with
// "<a>", "</a>" and "x" gives "<a><a>x</a></a>". A depth of zero or less yields `inner` alone. At
// depth 100000 with the w:ins tags, the result grows by 15 characters per level, about 1.5 million
// in all.
std::string nested(const std::string& open, const std::string& close, int depth,
                   const std::string& inner) {
    std::string out;
    for (int i = 0; i < depth; ++i) {
        out += open;
    }
    out += inner;
    for (int i = 0; i < depth; ++i) {
        out += close;
    }
    return out;
}

// The defaults describe a sound document: sectPr refers to rId10 and rId11, and rels resolves
// those ids to header1.xml and footer1.xml. Each test case overrides only the field it spoils.
struct Story {
    std::string sectPr = "<w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
                         "<w:footerReference w:type=\"default\" r:id=\"rId11\"/>";
    std::string rels =
        rel("rId10", "header", "header1.xml") + rel("rId11", "footer", "footer1.xml");
    std::string headerXml = header("<w:p><w:r><w:t>Head</w:t></w:r></w:p>");
    // Copied into the override for /word/header1.xml, so a case can give the header part a wrong
    // type.
    std::string headerContentType = hdrType;
    // documentHead is placed before the opening <w:document tag and documentTail after its closing
    // tag; both are empty by default.
    std::string documentHead;
    std::string documentTail;
};

// A document with a header and a footer, shaped by `story`.
void writeDocument(const std::string& path, const Story& story) {
    // Namespace attributes shared by the main part's root and the footer's root.
    const std::string ns = " xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\"";
    // The footer part and the package-level relationship are fixed, while every other part takes
    // its content from `story`.
    files::writePackage(
        path, {{"[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                    mainType + "\"/><Override PartName=\"/word/header1.xml\" ContentType=\"" +
                    story.headerContentType +
                    "\"/><Override PartName=\"/word/footer1.xml\" ContentType=\"" + ftrType +
                    "\"/></Types>"},
               {"_rels/.rels", "<Relationships xmlns=\"" + relsNs + "\">" +
                                   rel("rId1", "officeDocument", "word/document.xml") +
                                   "</Relationships>"},
               {"word/document.xml", story.documentHead + "<w:document" + ns +
                                         "><w:body><w:p/><w:sectPr>" + story.sectPr +
                                         "</w:sectPr></w:body></w:document>" + story.documentTail},
               {"word/_rels/document.xml.rels",
                "<Relationships xmlns=\"" + relsNs + "\">" + story.rels + "</Relationships>"},
               {"word/header1.xml", story.headerXml},
               {"word/footer1.xml",
                decl + "<w:ftr" + ns + "><w:p><w:r><w:t>Foot</w:t></w:r></w:p></w:ftr>"}});
}

// seekView picks which story is edited, replace chooses replaceText over appendText, and reason is
// a substring the error's reason must contain.
struct HostileRow {
    const char* name;
    Story story;
    int seekView;
    bool replace;
    std::string reason;
};

// gtest finds this through argument-dependent lookup and prints only the row's name, so a failure
// message does not dump megabytes of nested XML.
void PrintTo(const HostileRow& row, std::ostream* out) {
    *out << row.name;
}

// Captureless lambdas convert to this function pointer, so each row can start from a default Story
// and change just one thing.
Story with(void (*change)(Story&)) {
    Story s;
    change(s);
    return s;
}

class HostileDocument : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileDocument, IsRefusedWithItsReasonAndKeepsItsBytes) {
    // A fresh directory per run keeps the listing check below limited to the one file written
    // here.
    files::TempDir dir;
    const std::string path = dir.file("doc.docx");
    writeDocument(path, GetParam().story);
    const std::string before = files::readFile(path);
    DocxApplicationFactory factory;
    try {
        if (GetParam().replace) {
            replaceText(factory, path, GetParam().seekView, "x");
        } else {
            appendText(factory, path, GetParam().seekView, "x");
        }
        // Reached only when the edit returns normally instead of throwing.
        FAIL() << "not refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), path);
        // A substring match, so the rest of the sentence may vary; the full reason is printed if
        // it fails.
        EXPECT_NE(e.reason().find(GetParam().reason), std::string::npos) << e.reason();
    }
    // The refused edit must leave the original bytes in place and no stray file, temporary or
    // otherwise, beside it.
    EXPECT_EQ(files::readFile(path), before);
    EXPECT_EQ(files::folderListing(dir.path()), std::vector<std::string>{"doc.docx"});
}

// Rows cover deep nesting, stories reached through the wrong relationship or content type,
// document type declarations, and content after the root of the header or the main part. They mix
// header and footer targets and append and replace edits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDocument,
    ::testing::Values(
        // A recursive walk over the last paragraph's runs once overflowed the stack here.
        HostileRow{"DeepNestingInTheLastParagraph", with([](Story& s) {
                       // One hundred thousand nested w:ins elements around an empty run; the
                       // expected reason names a limit of 1000 levels.
                       s.headerXml = header(
                           "<w:p>" + nested("<w:ins>", "</w:ins>", 100000, "<w:r/>") + "</w:p>");
                   }),
                   wdSeekCurrentPageHeader, false, "more than 1000 levels deep"},
        HostileRow{"DeepNestingReplaced", with([](Story& s) {
                       // Same document as the row above, but it goes through the replace path
                       // instead of append.
                       s.headerXml = header(
                           "<w:p>" + nested("<w:ins>", "</w:ins>", 100000, "<w:r/>") + "</w:p>");
                   }),
                   wdSeekCurrentPageHeader, true, "more than 1000 levels deep"},
        HostileRow{"HeaderIsTheMainDocument", with([](Story& s) {
                       // The header relationship targets document.xml, so the header story would
                       // be the main part itself.
                       s.rels = rel("rId10", "header", "document.xml") +
                                rel("rId11", "footer", "footer1.xml");
                   }),
                   wdSeekCurrentPageHeader, false, "holds " + mainType},
        HostileRow{"FooterIsTheHeaderPart", with([](Story& s) {
                       // Both relationships point at header1.xml, so the footer story lands on a
                       // part typed as a header.
                       s.rels = rel("rId10", "header", "header1.xml") +
                                rel("rId11", "footer", "header1.xml");
                   }),
                   wdSeekCurrentPageFooter, true, "holds " + hdrType},
        HostileRow{"HeaderReachedAsFooterToo", with([](Story& s) {
                       s.headerContentType = hdrType;
                       // The header part is reached a second time from the main part through
                       // rId12, with relation type styles.
                       s.rels = rel("rId10", "header", "header1.xml") +
                                rel("rId11", "footer", "footer1.xml") +
                                rel("rId12", "styles", "header1.xml");
                   }),
                   wdSeekCurrentPageHeader, true, "also related to the main text as"},
        HostileRow{"HeaderTypedAsFooter", with([](Story& s) { s.headerContentType = ftrType; }),
                   wdSeekCurrentPageHeader, false, "holds " + ftrType},
        HostileRow{"HeaderTypedAsMacros", with([](Story& s) {
                       // The reason is expected to quote the foreign content type back verbatim.
                       s.headerContentType = "application/vnd.ms-office.vbaProject";
                   }),
                   wdSeekCurrentPageHeader, false, "holds application/vnd.ms-office.vbaProject"},
        HostileRow{"HeaderRelatedAsSomethingElse", with([](Story& s) {
                       // rId10 still exists, but its relation type is styles rather than header.
                       s.rels = rel("rId10", "styles", "header1.xml") +
                                rel("rId11", "footer", "footer1.xml");
                   }),
                   wdSeekCurrentPageHeader, false, "related to the main text as something else"},
        HostileRow{"MissingHeaderAtAnAbsolutePath", with([](Story& s) {
                       // An absolute target naming no part in the package; the reason expects the
                       // editor to say the part cannot be recreated under that name.
                       s.rels = rel("rId10", "header", "/etc/passwd") +
                                rel("rId11", "footer", "footer1.xml");
                   }),
                   wdSeekCurrentPageHeader, false, "cannot be made again at that name"},
        HostileRow{"HeaderOutsideThePackage", with([](Story& s) {
                       // A relative target that climbs above the package root is expected to be
                       // reported as not existing.
                       s.rels = rel("rId10", "header", "../../../etc/passwd") +
                                rel("rId11", "footer", "footer1.xml");
                   }),
                   wdSeekCurrentPageHeader, false, "does not exist"},
        HostileRow{"DocumentTypeInTheHeader", with([](Story& s) {
                       // Cuts the first decl.size() characters off the header's text so that the
                       // DOCTYPE, with an internal entity used in the text, opens the part.
                       s.headerXml =
                           "<!DOCTYPE w:hdr [<!ENTITY x \"boom\">]>" +
                           header("<w:p><w:r><w:t>&x;</w:t></w:r></w:p>").substr(decl.size());
                   }),
                   wdSeekCurrentPageHeader, false, "document type declaration"},
        HostileRow{"DocumentTypeInTheMainPart",
                   with([](Story& s) { s.documentHead = "<!DOCTYPE w:document>"; }),
                   wdSeekCurrentPageHeader, false, "document type declaration"},
        HostileRow{"ElementAfterTheHeadersRoot",
                   with([](Story& s) { s.headerXml = header("<w:p/>") + "<junk/>"; }),
                   wdSeekCurrentPageHeader, false, "more than one root element"},
        HostileRow{"TextAfterTheHeadersRoot",
                   with([](Story& s) { s.headerXml = header("<w:p/>") + "~"; }),
                   wdSeekCurrentPageHeader, true, "text outside its root element"},
        // The main part is streamed, not parsed, so its end is checked on its own.
        HostileRow{"ElementAfterTheMainRoot", with([](Story& s) { s.documentTail = "<junk/>"; }),
                   wdSeekCurrentPageHeader, false,
                   "word/document.xml is not well-formed XML (it has more than one root"},
        HostileRow{"SecondMainRoot", with([](Story& s) {
                       // A complete second w:document after the first, edited through the footer
                       // with replace.
                       s.documentTail = "<w:document xmlns:w=\"" + W + "\"><w:body/></w:document>";
                   }),
                   wdSeekCurrentPageFooter, true, "more than one root element"},
        HostileRow{"TextAfterTheMainRoot", with([](Story& s) { s.documentTail = "\n~\n"; }),
                   wdSeekCurrentPageFooter, false, "text outside its root element"},
        HostileRow{"EndTagAfterTheMainRoot",
                   with([](Story& s) { s.documentTail = "</w:body></w:document>"; }),
                   wdSeekCurrentPageHeader, true, "end tag after its root element"}),
    files::RowName());

// Nesting within the limit is edited as usual, without exhausting the stack.
TEST(HostileDocumentLimit, NestingBelowTheLimitIsEdited) {
    files::TempDir dir;
    const std::string path = dir.file("doc.docx");
    Story story;
    // Nine hundred levels stay under the 1000 limit, and the run inside still counts as header
    // text.
    story.headerXml = header(
        "<w:p>" + nested("<w:ins>", "</w:ins>", 900, "<w:r><w:t>Head</w:t></w:r>") + "</w:p>");
    writeDocument(path, story);
    DocxApplicationFactory factory;
    appendText(factory, path, wdSeekCurrentPageHeader, " more");
    // The default header text is "Head", and appending " more" to it gives "Head more".
    EXPECT_EQ(storyText(path, wdSeekCurrentPageHeader), "Head more");
}

// What may follow the main part's root is kept, even where it names the root again.
TEST(HostileDocumentLimit, SoundEndsOfTheMainPartAreEdited) {
    // The endings are a CRLF, a comment, a comment holding an end tag, and a processing
    // instruction followed by a comment holding a start tag. None of them may be taken for a
    // second root or a stray end tag.
    for (const std::string tail : {"\r\n", "<!-- a note -->\n", "<!-- </w:document> -->",
                                   "<?folioset x?><!-- <w:document> -->"}) {
        // Each ending gets its own directory and package, so the edit from one iteration cannot
        // affect the next.
        files::TempDir dir;
        const std::string path = dir.file("doc.docx");
        Story story;
        story.documentTail = tail;
        writeDocument(path, story);
        DocxApplicationFactory factory;
        appendText(factory, path, wdSeekCurrentPageHeader, " more");
        EXPECT_EQ(storyText(path, wdSeekCurrentPageHeader), "Head more") << tail;
    }
}

} // namespace
} // namespace folioset::word
