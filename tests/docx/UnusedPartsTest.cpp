/*
 * Checks that dropping a story's unused relationships, here a header whose content was already
 * replaced, removes each relationship its XML no longer names and each part reached only through
 * such relationships, while parts still named from elsewhere stay. Each row builds a package whose
 * body links the header as rId10, gives the header its own relationships, extra parts and
 * overrides; the test runs dropUnusedRelationships on the header, saves, opens the file afresh and
 * compares the header's remaining ids, the vanished parts and the surviving parts with the row.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "docx/Package.h"
#include "docx/UnusedParts.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

namespace folioset::docx {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;

// Rows give relationship types as short names appended to this base, so "image" becomes relBase +
// "image".
const std::string relBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string relsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// With external set, TargetMode="External" marks the target as outside the package, as in the
// hyperlink row, so there is no part behind it to delete.
std::string rel(const std::string& id, const std::string& type, const std::string& target,
                bool external = false) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + relBase + type + "\" Target=\"" + target +
           "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

std::string rels(const std::string& inner) {
    return "<Relationships xmlns=\"" + relsNs + "\">" + inner + "</Relationships>";
}

// Declares the r prefix used by r:id and r:dm references and the v prefix the VML picture row
// needs.
std::string header(const std::string& inner) {
    return "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\">" +
           inner + "</w:hdr>";
}

// One cleanup case: the header's content and relationships, what to add to the body and the
// package, and the expected outcome.
struct CleanupRow {
    std::string name;
    // The header as it stands after its story was replaced.
    std::string headerXml;
    std::string headerRels;
    // Appended after the body's rId10 header link; lets the body or a footer reach a part the
    // header also names.
    std::string bodyRels;
    // Path and bytes of each extra part; header1.xml and its .rels are added by the test itself.
    std::vector<std::pair<std::string, std::string>> parts;
    std::string overrides;
    std::vector<std::string> keptIds;
    // Each must be missing and must have no Override left in the content types.
    std::vector<std::string> goneParts;
    // Each must exist and still resolve to a content type, through an Override or the png Default.
    std::vector<std::string> keptParts;
};

// Failures name the row, not its bytes.
void PrintTo(const CleanupRow& row, std::ostream* out) {
    *out << row.name;
}

class UnusedParts : public ::testing::TestWithParam<CleanupRow> {};

TEST_P(UnusedParts, LeaveWithTheRelationshipsNothingNames) {
    const CleanupRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    // Copied because the row is const and the header's two parts are appended here.
    auto parts = row.parts;
    parts.emplace_back("word/header1.xml", header(row.headerXml));
    parts.emplace_back("word/_rels/header1.xml.rels", rels(row.headerRels));
    // The png Default gives picture parts a type without an Override, which is what the kept-part
    // check relies on for logo.png.
    files::writePackage(
        path,
        files::minimalDocx("<w:p/>", rel("rId10", "header", "header1.xml") + row.bodyRels, parts,
                           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                           "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                           "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>" +
                               row.overrides));
    {
        // The edit and save happen in an inner scope, and the checks use a separate Package that
        // reads the saved file.
        Package package(path);
        dropUnusedRelationships(package, "word/header1.xml");
        package.save();
    }
    const Package package(path);
    std::vector<std::string> ids;
    // Ids are collected in list order, so keptIds must match the order as well as the set.
    for (const Relationship& r : package.relationships("word/header1.xml").list()) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, row.keptIds);
    for (const std::string& part : row.goneParts) {
        EXPECT_FALSE(package.hasPart(part)) << part;
        EXPECT_FALSE(package.contentTypes().hasOverride(part)) << part;
    }
    for (const std::string& part : row.keptParts) {
        EXPECT_TRUE(package.hasPart(part)) << part;
        EXPECT_FALSE(package.contentTypes().typeOf(part).empty()) << part;
    }
}

const std::string chartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
// Picture bytes for the image parts; old.png appends "old" so its bytes differ from logo.png.
const std::string png = "\x89PNG";

// In order: a picture only the header named goes; one the body also links stays; a picture still
// drawn keeps rId1 while unused old.png goes; a chart goes with its .rels and the workbook it
// reaches, Override included; SmartArt data keeps its drawing because the data part names rId5; an
// unused external link loses only its relationship; a picture a footer links stays.
INSTANTIATE_TEST_SUITE_P(
    Cleanup, UnusedParts,
    ::testing::Values(
        CleanupRow{"PictureOnlyInTheHeader",
                   "<w:p/>",
                   rel("rId1", "image", "media/logo.png"),
                   "",
                   {{"word/media/logo.png", png}},
                   "",
                   {},
                   {"word/media/logo.png"},
                   {}},
        CleanupRow{"PictureTheBodyUsesToo",
                   "<w:p/>",
                   rel("rId1", "image", "media/logo.png"),
                   rel("rId20", "image", "media/logo.png"),
                   {{"word/media/logo.png", png}},
                   "",
                   {},
                   {},
                   {"word/media/logo.png"}},
        CleanupRow{"PictureStillShown",
                   "<w:p><w:r><w:pict><v:imagedata r:id=\"rId1\"/></w:pict></w:r></w:p>",
                   rel("rId1", "image", "media/logo.png") + rel("rId2", "image", "media/old.png"),
                   "",
                   {{"word/media/logo.png", png}, {"word/media/old.png", png + "old"}},
                   "",
                   {"rId1"},
                   {"word/media/old.png"},
                   {"word/media/logo.png"}},
        CleanupRow{"ChartWithItsOwnParts",
                   "<w:p/>",
                   rel("rId3", "chart", "charts/chart1.xml"),
                   "",
                   {{"word/charts/chart1.xml", "<c:chartSpace xmlns:c=\"urn:c\"/>"},
                    {"word/charts/_rels/chart1.xml.rels",
                     rels(rel("rId1", "package", "../embeddings/sheet.xlsx"))},
                    {"word/embeddings/sheet.xlsx", "PK"}},
                   "<Override PartName=\"/word/charts/chart1.xml\" ContentType=\"" + chartType +
                       "\"/><Override PartName=\"/word/embeddings/sheet.xlsx\" "
                       "ContentType=\"application/octet-stream\"/>",
                   {},
                   {"word/charts/chart1.xml", "word/charts/_rels/chart1.xml.rels",
                    "word/embeddings/sheet.xlsx"},
                   {}},
        // SmartArt data names its drawing through the story's own relationships.
        CleanupRow{"NamedByAPartTheStoryReaches",
                   "<w:p><w:r><w:drawing><dgm:relIds xmlns:dgm=\"urn:dgm\" r:dm=\"rId4\"/>"
                   "</w:drawing></w:r></w:p>",
                   rel("rId4", "diagramData", "diagrams/data1.xml") +
                       rel("rId5", "diagramDrawing", "diagrams/drawing1.xml"),
                   "",
                   {{"word/diagrams/data1.xml", "<dgm:dataModel xmlns:dgm=\"urn:dgm\" "
                                                "relId=\"rId5\"/>"},
                    {"word/diagrams/drawing1.xml", "<dsp:drawing xmlns:dsp=\"urn:dsp\"/>"}},
                   "<Override PartName=\"/word/diagrams/data1.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.drawingml.diagramData+xml\"/>"
                   "<Override PartName=\"/word/diagrams/drawing1.xml\" ContentType=\"application/"
                   "vnd.ms-office.drawingml.diagramDrawing+xml\"/>",
                   {"rId4", "rId5"},
                   {},
                   {"word/diagrams/data1.xml", "word/diagrams/drawing1.xml"}},
        CleanupRow{"UnusedExternalLink",
                   "<w:p/>",
                   rel("rId6", "hyperlink", "https://example.com/", true),
                   "",
                   {},
                   "",
                   {},
                   {},
                   {}},
        // The footer, a part of its own, holds on to the same picture.
        CleanupRow{"PictureAnotherStoryUses",
                   "<w:p/>",
                   rel("rId1", "image", "media/logo.png"),
                   rel("rId11", "footer", "footer1.xml"),
                   {{"word/media/logo.png", png},
                    {"word/footer1.xml", "<w:ftr xmlns:w=\"w\"/>"},
                    {"word/_rels/footer1.xml.rels", rels(rel("rId1", "image", "media/logo.png"))}},
                   "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>",
                   {},
                   {},
                   {"word/media/logo.png"}}),
    [](const ::testing::TestParamInfo<CleanupRow>& row) { return row.param.name; });

} // namespace
} // namespace folioset::docx
