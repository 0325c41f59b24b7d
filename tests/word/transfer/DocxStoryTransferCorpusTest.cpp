// Headers and footers of real documents carried into real documents through the word layer,
// as the header and footer operations drive it.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "PackageChecks.h"
#include "core/Error.h"
#include "docx/Package.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/transfer/DocxStoryTransfer.h"

#include "support/TestFiles.h"
#include "support/TestNames.h"

namespace {

namespace fs = std::filesystem;
using folioset::docx::Package;
using namespace folioset::testing;
using namespace folioset::word;

// Headers with pictures, fields, tables, content controls, custom styles, watermarks, shapes,
// text boxes and hyperlinks, from Word, Word for Mac and in the Strict form. Those that only the
// corpus has run where it is present.
const std::vector<std::string> Sources = availableDocuments({
    "docxcompose__header_with_image.docx",
    "oxsdk__CommunicationsPlan_TP10192719.dotx",
    "poi__60316b.dotx",
    "oxsdk__picture watermark with scale 50% and not washout.docx",
    "docx4j__2010-mcAlternateContent-in-header.docx",
    "pandoc__german_styled_lists.docx",
    "oxsdk__Strict01.docx",
    "oxsdk__ftr - Footer - bookmarkStart - Bookmark Start.docx",
});

// Word-made with a header picture and body pictures whose drawing ids clash, Word-made without
// header or footer, LibreOffice-made with and without them (one with non-ASCII part names).
const std::vector<std::string> Targets = availableDocuments({
    "unstructured__contains-pictures.docx",
    "docxtemplater__input.docm",
    "pandoc__image_vml.docx",
    "poi__unicode-path.docx",
});

// One story side: the name that firstPageStory takes and the seek view that reaches that story.
struct Side {
    const char* kind;
    int seek;
};
constexpr Side Header{"header", wdSeekCurrentPageHeader};
constexpr Side Footer{"footer", wdSeekCurrentPageFooter};

// Opens the source, seeks to the side's story and copies all of it. setSaved(true) with alerts off
// lets quit close the source without writing it, which the transfer test checks by bytes and write
// time.
void copyStory(ApplicationFactory& factory, const fs::path& source, Side side) {
    const auto app = factory.createApplication();
    Document& document = app->documents().open(source.string());
    document.pageSetup().setOddAndEvenPagesHeaderFooter(false);
    document.activeWindow().activePane().view().setSeekView(side.seek);
    document.activeWindow().activePane().selection().wholeStory();
    document.activeWindow().activePane().selection().copy();
    document.setSaved(true);
    app->setDisplayAlerts(false);
    app->quit();
}

// Replaces the target's story with what was copied last: select all, backspace down to an empty
// story, paste, seek back to the main document and save over the target.
void pasteStory(ApplicationFactory& factory, const fs::path& target, Side side) {
    const auto app = factory.createApplication();
    Document& document = app->documents().open(target.string());
    document.pageSetup().setOddAndEvenPagesHeaderFooter(false);
    document.activeWindow().activePane().view().setSeekView(side.seek);
    Selection& selection = document.activeWindow().selection();
    selection.wholeStory();
    selection.typeBackspace();
    // Only the footer side clears formatting before the paste.
    if (side.seek == wdSeekCurrentPageFooter) {
        selection.clearFormatting();
    }
    selection.paste();
    document.activeWindow().activePane().view().setSeekView(wdSeekMainDocument);
    app->setDisplayAlerts(false);
    document.saveAs(target.string());
    app->quit();
}

// Header copy, header paste, footer copy, footer paste: both sides taken from one file.
void takeBothSides(ApplicationFactory& factory, const fs::path& source, const fs::path& target) {
    // Each side is copied and pasted before the next side is copied, header first.
    for (const Side side : {Header, Footer}) {
        copyStory(factory, source, side);
        pasteStory(factory, target, side);
    }
}

// True when every item of found occurs somewhere in allowed; repeats in found need only one match,
// and an empty found always passes.
template <typename T> bool isSubset(const std::vector<T>& found, const std::vector<T>& allowed) {
    return std::all_of(found.begin(), found.end(), [&](const T& item) {
        return std::find(allowed.begin(), allowed.end(), item) != allowed.end();
    });
}

using Case = std::tuple<std::string, std::string>;

class CorpusTransferTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // The "target-" prefix gives the target its own path in the temporary directory whatever
        // the two names are.
        source = dir.path() / std::get<0>(GetParam());
        target = dir.path() / ("target-" + std::get<1>(GetParam()));
        fs::copy_file(documentPath(std::get<0>(GetParam())), source);
        fs::copy_file(documentPath(std::get<1>(GetParam())), target);
        // The target is saved over, so owner write is added whatever permissions the copy arrived
        // with; the source is left as copied.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }

    TempDir dir;
    fs::path source;
    fs::path target;
    // Each test gets its own factory built over a fresh story transfer.
    DocxApplicationFactory factory{makeDocxStoryTransfer()};
};

TEST_P(CorpusTransferTest, TargetTakesTheSourcesHeaderAndFooter) {
    // The source's bytes and write time, and the faults the target already has, are captured first
    // so the checks below can tell new damage from old.
    const std::string sourceBytes = readFile(source);
    const auto sourceTime = fs::last_write_time(source);
    const Package before(target.string());
    const std::vector<std::uint64_t> repeatedBefore = repeatedDrawingIds(before);
    const std::vector<std::string> danglingBefore = danglingRelationships(before);
    const std::vector<std::string> untypedBefore = untypedParts(before);

    takeBothSides(factory, source, target);

    EXPECT_EQ(readFile(source), sourceBytes);
    EXPECT_EQ(fs::last_write_time(source), sourceTime);

    const Package original(source.string());
    const Package result(target.string());
    // These are the parts the transfer may rewrite: content types, the main document and its
    // relationships, and settings, styles and numbering when present. Each pasted story and its
    // relationships are added below. Every other part of the old target must come through byte for
    // byte.
    std::set<std::string> touched{"[Content_Types].xml", result.mainDocumentPart(),
                                  folioset::docx::relsPartFor(result.mainDocumentPart())};
    for (const auto& part : {result.settingsPart(), result.stylesPart(), result.numberingPart()}) {
        if (part) {
            touched.insert(*part);
        }
    }
    for (const Side side : {Header, Footer}) {
        SCOPED_TRACE(side.kind);
        // Both sides must exist after pasting, even when the source had no story there.
        const auto pasted = firstPageStory(result, side.kind);
        ASSERT_TRUE(pasted);
        touched.insert(*pasted);
        touched.insert(folioset::docx::relsPartFor(*pasted));
        const pugi::xml_node story = result.xml(*pasted).document_element();
        const auto copied = firstPageStory(original, side.kind);
        // When the source has no first-page story on this side, the pasted story must read empty.
        if (!copied) {
            EXPECT_EQ(textOf(story), "");
            continue;
        }
        const pugi::xml_node expected = original.xml(*copied).document_element();
        // Text, picture and field counts are compared rather than raw XML, because ids inside the
        // pasted story can be renumbered on paste.
        EXPECT_EQ(textOf(story), textOf(expected));
        EXPECT_EQ(pictureCount(story), pictureCount(expected));
        EXPECT_EQ(fieldCount(story), fieldCount(expected));
    }

    // Faults the target had before are its own.
    EXPECT_PRED2(isSubset<std::string>, danglingRelationships(result), danglingBefore);
    EXPECT_PRED2(isSubset<std::string>, untypedParts(result), untypedBefore);
    EXPECT_PRED2(isSubset<std::uint64_t>, repeatedDrawingIds(result), repeatedBefore);
    // Only parts of the old target are walked, so media and other parts added by the paste are not
    // compared here.
    for (const std::string& part : before.partNames()) {
        if (touched.count(part) == 0) {
            ASSERT_TRUE(result.hasPart(part)) << part;
            EXPECT_TRUE(result.hasSameBytes(part, before.readBytes(part))) << part;
        }
    }
}

TEST_P(CorpusTransferTest, TakingTheSameSidesAgainAddsNoParts) {
    takeBothSides(factory, source, target);
    // partNames is compared as a whole vector, so the second run must leave the same names in the
    // same order.
    const std::vector<std::string> once = Package(target.string()).partNames();
    takeBothSides(factory, source, target);
    EXPECT_EQ(Package(target.string()).partNames(), once);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTransferTest,
                         ::testing::Combine(::testing::ValuesIn(Sources),
                                            ::testing::ValuesIn(Targets)),
                         [](const auto& param) {
                             // Each name joins the first 24 bytes of the source file name with the
                             // first 16 of the target's, passed through testName.
                             return testName(std::get<0>(param.param).substr(0, 24) + "_to_" +
                                             std::get<1>(param.param).substr(0, 16));
                         });

// A source that the copy must refuse; name also becomes the test name and marks the Missing case.
struct BadSource {
    const char* name;
    // Under tests/data; empty for a path that is not there.
    std::string file;
};

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSourceTest, IsReportedWithItsPathBeforeTheTargetIsOpened) {
    TempDir dir;
    const fs::path target = dir.path() / "target.docx";
    fs::copy_file(documentPath("docxcompose__header_with_image.docx"), target);
    const std::string targetBytes = readFile(target);
    std::string source;
    // Missing points at a path inside the empty directory. EmptyPath leaves source as "", and the
    // other rows copy a damaged file in under its own name.
    if (std::string(GetParam().name) == "Missing") {
        source = (dir.path() / "missing.docx").string();
    } else if (!GetParam().file.empty()) {
        source = (dir.path() / fs::path(GetParam().file).filename()).string();
        fs::copy_file(documentPath(GetParam().file), source);
    }
    DocxApplicationFactory factory(makeDocxStoryTransfer());

    // FAIL returns from the test, so the byte check below runs only after copyStory has thrown.
    try {
        copyStory(factory, source, Header);
        FAIL() << "no error for " << source;
    } catch (const folioset::Error& e) {
        // The error must carry the exact path handed to open and repeat it in its message.
        EXPECT_EQ(e.path(), source);
        EXPECT_NE(std::string(e.what()).find(source), std::string::npos);
    }
    // The target is set up but never opened here, and it must still be byte-identical afterwards.
    EXPECT_EQ(readFile(target), targetBytes);
}

INSTANTIATE_TEST_SUITE_P(Refused, BadSourceTest,
                         ::testing::Values(BadSource{"EmptyPath", ""}, BadSource{"Missing", ""},
                                           BadSource{"PlainText", "bad/made__plain-text.docx"},
                                           BadSource{"LegacyDoc",
                                                     "bad/made__legacy-doc-renamed.docx"},
                                           BadSource{"Truncated", "bad/made__truncated-half.docx"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
