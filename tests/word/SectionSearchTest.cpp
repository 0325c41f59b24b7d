#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordXml.h"
#include "core/Error.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/SectionScan.h"

namespace folioset::word {
namespace {

using folioset::testing::TempDir;
namespace files = folioset::testing;
using namespace folioset::word::testing;

const std::string root = "<w:document xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\">";

std::string body(const std::string& inner) {
    return decl + root + "<w:body>" + inner + "</w:body></w:document>";
}

// Paragraphs filling about `bytes`, so that the part spans many chunks.
std::string paragraphs(size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>sectPr &lt;w:sectPr/&gt; "
               "and some more words</w:t></w:r></w:p>";
    }
    return out;
}

const std::string pageSetup = "<w:sectPr><w:pgSz w:w=\"11906\"/></w:sectPr>";
const std::string paragraphSection =
    "<w:p><w:pPr><w:jc w:val=\"left\"/><w:sectPr w:rsidR=\"1\"><w:cols/></w:sectPr></w:pPr></w:p>";

struct Case {
    const char* name;
    std::string document;
    // Whether the search alone is sure of the answer; otherwise the full scan is needed.
    bool searchSuffices;
};

std::string straddling() {
    // Puts "<w:sectPr" across the first 64 KiB boundary of the unpacked part.
    const std::string head = body("");
    const size_t prefix = head.find("<w:body>") + 8;
    std::string padding(65536 - prefix - 4, ' ');
    return body("<w:p/>" + padding.substr(6) + pageSetup);
}

class SectionSearch : public ::testing::TestWithParam<Case> {};

TEST_P(SectionSearch, FindsWhatTheFullScanFinds) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    auto parts = files::minimalDocx("");
    for (auto& [name, bytes] : parts) {
        if (name == "word/document.xml") {
            bytes = GetParam().document;
        }
    }
    files::writePackage(path, parts);
    const docx::Package package(path);

    detail::ScanResult searched;
    const bool sure = detail::searchForSection(package, searched);
    EXPECT_EQ(sure, GetParam().searchSuffices);
    if (!sure) {
        return;
    }
    const detail::ScanResult scanned = detail::scanForSection(package);
    ASSERT_TRUE(scanned.found);
    EXPECT_TRUE(searched.found);
    EXPECT_EQ(searched.element, scanned.element);
    EXPECT_EQ(searched.begin, scanned.begin);
    EXPECT_EQ(searched.end, scanned.end);
    EXPECT_EQ(searched.scope, scanned.scope);
    EXPECT_EQ(GetParam().document.substr(searched.begin, searched.end - searched.begin),
              searched.element);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SectionSearch,
    ::testing::Values(
        Case{"BodySection", body("<w:p/>" + pageSetup), true},
        Case{"EmptyBodySection", body("<w:p/><w:sectPr/>"), true},
        Case{"BodySectionAfterMegabytes", body(paragraphs(3 << 20) + pageSetup), true},
        Case{"ParagraphSectionAfterMegabytes",
             body(paragraphs(2 << 20) + paragraphSection + paragraphs(1 << 20) + pageSetup), true},
        Case{"TrackedSectionsAreSkipped",
             body("<w:p><w:pPr><w:pPrChange w:id=\"1\"><w:pPr><w:sectPr><w:cols/></w:sectPr>"
                  "</w:pPr></w:pPrChange></w:pPr></w:p>" +
                  paragraphs(200000) +
                  "<w:p><w:pPr><w:sectPr><w:cols w:num=\"2\"/><w:sectPrChange w:id=\"2\">"
                  "<w:sectPr/></w:sectPrChange></w:sectPr></w:pPr></w:p>" +
                  pageSetup),
             true},
        Case{"OtherNamespacesSectionIsSkipped",
             decl + "<w:document xmlns:w=\"" + W +
                 "\" xmlns:o=\"urn:other\"><w:body><w:p><w:pPr><o:sectPr/></w:pPr></w:p>" +
                 pageSetup + "</w:body></w:document>",
             true},
        Case{"DefaultNamespace",
             decl + "<document xmlns=\"" + W + "\"><body>" + paragraphs(300000) +
                 "<p/><sectPr><pgSz/></sectPr></body></document>",
             true},
        Case{"NameSplitBetweenChunks", straddling(), true},
        Case{"SectionInsideATableCell",
             body("<w:tbl><w:tr><w:tc>" + paragraphSection + "</w:tc></w:tr></w:tbl>" + pageSetup),
             true},
        Case{"CommentBeforeTheSection", body("<!-- <w:sectPr/> --><w:p/>" + pageSetup), false},
        Case{"PicturePrefixDeclaredInTheBody",
             body("<w:p><w:r><a:graphic xmlns:a=\"urn:x\"/></w:r></w:p>" + paragraphs(200000) +
                  paragraphSection + pageSetup),
             true},
        Case{"WordPrefixBoundAgainInTheBody",
             body("<w:p xmlns:w=\"urn:x\"/>" + paragraphs(200000) + pageSetup), false},
        Case{"DefaultNamespaceDeclaredInTheBody",
             body("<w:p><x xmlns=\"" + W + "\"/></w:p>" + paragraphs(200000) + pageSetup), false},
        Case{"SecondBody",
             decl + root + "<w:body><w:p/></w:body><w:body>" + paragraphs(200000) + pageSetup +
                 "</w:body></w:document>",
             false},
        Case{"TextAfterTheRoot", body(paragraphs(200000) + pageSetup) + "<x/>", false},
        Case{"NoSection", body(paragraphs(100000)), false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::word
