#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WordSteps.h"
#include "WordXml.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

// A header replaced whole no longer names its old picture: the picture leaves the package with
// its relationship, unless something else still shows it.

namespace folioset::word {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;
using namespace folioset::word::testing;

const std::string V = "urn:schemas-microsoft-com:vml";
const std::string relsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string logo = "\x89PNG logo";

std::string picture(const std::string& id) {
    return "<w:r><w:pict><v:shape><v:imagedata r:id=\"" + id + "\"/></v:shape></w:pict></w:r>";
}

// A document whose header shows the logo; the body shows it too when `bodyToo`.
std::string makeDocument(const TempDir& dir, bool bodyToo) {
    const std::string path = dir.file("doc.docx");
    const std::string ns = " xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\" xmlns:v=\"" + V + "\"";
    files::writePackage(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/></Types>"},
         {"_rels/.rels", "<Relationships xmlns=\"" + relsNs + "\">" +
                             rel("rId1", "officeDocument", "word/document.xml") +
                             "</Relationships>"},
         {"word/document.xml",
          "<w:document" + ns + "><w:body><w:p>" + (bodyToo ? picture("rId30") : "") +
              "</w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId10\"/>"
              "</w:sectPr></w:body></w:document>"},
         {"word/_rels/document.xml.rels",
          "<Relationships xmlns=\"" + relsNs + "\">" + rel("rId10", "header", "header1.xml") +
              (bodyToo ? rel("rId30", "image", "media/image1.png") : "") + "</Relationships>"},
         {"word/header1.xml",
          "<w:hdr" + ns + "><w:p><w:r><w:t>Logo</w:t></w:r>" + picture("rId1") + "</w:p></w:hdr>"},
         {"word/_rels/header1.xml.rels", "<Relationships xmlns=\"" + relsNs + "\">" +
                                             rel("rId1", "image", "media/image1.png") +
                                             "</Relationships>"},
         {"word/media/image1.png", logo}});
    return path;
}

struct CleanupRow {
    std::string name;
    bool bodyToo;
    bool replace;
    bool pictureStays;
};

// Failures name the row, not its bytes.
void PrintTo(const CleanupRow& row, std::ostream* out) {
    *out << row.name;
}

class ReplacedStory : public ::testing::TestWithParam<CleanupRow> {};

TEST_P(ReplacedStory, TakesItsPictureAlongWhenNothingElseShowsIt) {
    TempDir dir;
    const std::string path = makeDocument(dir, GetParam().bodyToo);
    DocxApplicationFactory factory;
    if (GetParam().replace) {
        testing::replaceText(factory, path, wdSeekCurrentPageHeader, "Text only");
    } else {
        testing::appendText(factory, path, wdSeekCurrentPageHeader, " more");
    }
    const docx::Package package(path);
    EXPECT_EQ(package.hasPart("word/media/image1.png"), GetParam().pictureStays);
    EXPECT_EQ(package.relationships("word/header1.xml").list().size(),
              GetParam().replace ? 0U : 1U);
    if (GetParam().bodyToo) {
        EXPECT_TRUE(package.relationships("word/document.xml").findById("rId30"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, ReplacedStory,
                         ::testing::Values(CleanupRow{"OnlyTheHeaderShowedIt", false, true, false},
                                           CleanupRow{"TheBodyShowsItToo", true, true, true},
                                           CleanupRow{"AppendedNotReplaced", false, false, true}),
                         [](const ::testing::TestParamInfo<CleanupRow>& row) {
                             return row.param.name;
                         });

const std::string sigRel = "http://schemas.openxmlformats.org/package/2006/relationships/"
                           "digital-signature/";

// A signed document whose header reads "Signed".
std::string makeSignedDocument(const TempDir& dir) {
    const std::string path = dir.file("signed.docx");
    const std::string ns = " xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\"";
    files::writePackage(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"sigs\" "
          "ContentType=\"application/vnd.openxmlformats-package.digital-signature-origin\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
          "<Override PartName=\"/_xmlsignatures/sig1.xml\" ContentType=\"application/"
          "vnd.openxmlformats-package.digital-signature-xmlsignature+xml\"/></Types>"},
         {"_rels/.rels", "<Relationships xmlns=\"" + relsNs + "\">" +
                             rel("rId1", "officeDocument", "word/document.xml") +
                             "<Relationship Id=\"rId4\" Type=\"" + sigRel +
                             "origin\" Target=\"_xmlsignatures/origin.sigs\"/></Relationships>"},
         {"word/document.xml", "<w:document" + ns +
                                   "><w:body><w:p/><w:sectPr><w:headerReference w:type=\"default\" "
                                   "r:id=\"rId10\"/></w:sectPr></w:body></w:document>"},
         {"word/_rels/document.xml.rels", "<Relationships xmlns=\"" + relsNs + "\">" +
                                              rel("rId10", "header", "header1.xml") +
                                              "</Relationships>"},
         {"word/header1.xml", "<w:hdr" + ns + "><w:p><w:r><w:t>Signed</w:t></w:r></w:p></w:hdr>"},
         {"_xmlsignatures/origin.sigs", ""},
         {"_xmlsignatures/_rels/origin.sigs.rels",
          "<Relationships xmlns=\"" + relsNs + "\"><Relationship Id=\"rId1\" Type=\"" + sigRel +
              "signature\" Target=\"sig1.xml\"/></Relationships>"},
         {"_xmlsignatures/sig1.xml", "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/>"}});
    return path;
}

struct SignedRow {
    std::string name;
    std::string text;
    bool signatureStays;
};

// Failures name the row, not its bytes.
void PrintTo(const SignedRow& row, std::ostream* out) {
    *out << row.name;
}

class SignedDocument : public ::testing::TestWithParam<SignedRow> {};

// A signature covers the document as it was signed; once the document is edited, Word saves it
// without the signatures, and so does this layer. A save that changed nothing keeps them.
TEST_P(SignedDocument, LosesItsSignaturesWhenEdited) {
    TempDir dir;
    const std::string path = makeSignedDocument(dir);
    DocxApplicationFactory factory;
    testing::appendText(factory, path, wdSeekCurrentPageHeader, GetParam().text);
    const docx::Package package(path);
    const bool stays = GetParam().signatureStays;
    EXPECT_EQ(package.hasPart("_xmlsignatures/origin.sigs"), stays);
    EXPECT_EQ(package.hasPart("_xmlsignatures/sig1.xml"), stays);
    EXPECT_EQ(package.hasPart("_xmlsignatures/_rels/origin.sigs.rels"), stays);
    EXPECT_EQ(package.contentTypes().hasOverride("_xmlsignatures/sig1.xml"), stays);
    EXPECT_EQ(package.relationships("").findById("rId4").has_value(), stays);
    EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), "Signed" + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Signatures, SignedDocument,
                         ::testing::Values(SignedRow{"Edited", " and changed", false},
                                           SignedRow{"NothingTyped", "", true}),
                         [](const ::testing::TestParamInfo<SignedRow>& row) {
                             return row.param.name;
                         });

} // namespace
} // namespace folioset::word
