/*
 * Runs every document that sweepDocuments yields through the Word layer's append and replace
 * steps, always on copies in a temporary folder. The append test records each copy's raw entries,
 * story part names and texts, settings state and signature parts, performs both appends, then
 * checks that each story grew by exactly the appended string, that only the entries allowed to
 * change did change, that signature parts are gone, and that odd-and-even headers end off while
 * the view keeps its value. The replace test takes only documents whose current-page header holds
 * more than one paragraph.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "WordSteps.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

namespace folioset::word {
namespace {

namespace fs = std::filesystem;
namespace files = folioset::testing;
namespace ns = docx::ns;

// part is empty when the package has no settings part, and view is empty when w:view or its w:val
// is absent.
struct SettingsState {
    std::string part;
    std::string view;
    bool evenAndOdd = false;
};

SettingsState settingsOf(const std::string& path) {
    const docx::Package package(path);
    SettingsState state;
    if (const auto part = package.settingsPart()) {
        state.part = *part;
        const pugi::xml_node root = package.xml(*part).document_element();
        state.view =
            docx::attribute(docx::child(root, ns::wordMl, "view"), ns::wordMl, "val").value();
        const pugi::xml_node evenAndOdd = docx::child(root, ns::wordMl, "evenAndOddHeaders");
        const std::string_view on = docx::attribute(evenAndOdd, ns::wordMl, "val").value();
        // An element without w:val counts as on; only the values 0, false and off turn it off.
        // <w:evenAndOddHeaders w:val="off"/> gives false, <w:evenAndOddHeaders/> gives true, and a
        // missing element gives false.
        state.evenAndOdd = evenAndOdd && on != "0" && on != "false" && on != "off";
    }
    return state;
}

// The parts of the document's digital signatures: the origin part, its relationships and the
// signatures they reach.
std::set<std::string> signatureParts(const std::string& path) {
    // Origins that do not resolve are skipped. Every target the origin's .rels lists is collected
    // whatever its type, together with the origin part and that .rels itself.
    const docx::Package package(path);
    std::set<std::string> parts;
    const std::string originType =
        "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";
    for (const docx::Relationship& origin : package.relationships("").findByType(originType)) {
        const auto part = package.relationships("").resolve(origin);
        if (!part) {
            continue;
        }
        parts.insert({*part, docx::relsPartFor(*part)});
        const docx::Relationships& rels = package.relationships(*part);
        for (const docx::Relationship& signature : rels.list()) {
            if (const auto target = rels.resolve(signature)) {
                parts.insert(*target);
            }
        }
    }
    return parts;
}

// Every valid corpus document through AppendToHeader and AppendToFooter as Word1 performs them.
TEST(CorpusSweep, AppendKeepsEveryOtherEntryAndAddsTheTextAtTheEnd) {
    // sweepDocuments falls back to tests/data, so an empty list means neither place holds
    // documents.
    const auto documents = files::sweepDocuments();
    ASSERT_FALSE(documents.empty());
    // The header text starts with a space and the footer text with a tab, and both end in
    // multi-byte UTF-8, so leading whitespace and non-ASCII bytes must survive the appends.
    const std::string headerText = " Folioset header \xE2\x9C\x93";
    const std::string footerText = "\tfooter \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    files::TempDir dir;
    DocxApplicationFactory factory;
    // Counts documents where at least one of the two stories had to be created; the check after
    // the loop needs at least one.
    size_t created = 0;
    for (const fs::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        const std::string path = files::copyInto(document, dir.path());
        const auto before = files::rawEntries(path);
        const std::string headerBefore = testing::storyPartName(path, wdSeekCurrentPageHeader);
        const std::string footerBefore = testing::storyPartName(path, wdSeekCurrentPageFooter);
        const std::string headerTextBefore = testing::storyText(path, wdSeekCurrentPageHeader);
        const std::string footerTextBefore = testing::storyText(path, wdSeekCurrentPageFooter);
        const SettingsState settingsBefore = settingsOf(path);
        // An edited document keeps no signature: it would no longer hold.
        const std::set<std::string> signatures = signatureParts(path);

        testing::appendText(factory, path, wdSeekCurrentPageHeader, headerText);
        testing::appendText(factory, path, wdSeekCurrentPageFooter, footerText);

        const docx::Package reopened(path);
        const std::string headerAfter = testing::storyPartName(path, wdSeekCurrentPageHeader);
        const std::string footerAfter = testing::storyPartName(path, wdSeekCurrentPageFooter);
        EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageHeader), headerTextBefore + headerText);
        EXPECT_EQ(testing::storyText(path, wdSeekCurrentPageFooter), footerTextBefore + footerText);

        // The settings part may be rewritten to turn odd-and-even off; when there is none its name
        // is empty and matches no entry. The story parts are taken after the edit, so newly
        // created ones are covered.
        std::set<std::string> mayChange = {settingsBefore.part, headerAfter, footerAfter};
        // A created story means a new part, so the main part, its rels and the content types may
        // change as well.
        if (headerBefore.empty() || footerBefore.empty()) {
            ++created;
            const std::string& main = reopened.mainDocumentPart();
            mayChange.insert({main, docx::relsPartFor(main), "[Content_Types].xml"});
            // The spliced main part is still well-formed XML.
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_string(reopened.readBytes(main).c_str()));
        } else {
            EXPECT_EQ(headerAfter, headerBefore);
            EXPECT_EQ(footerAfter, footerBefore);
        }
        // Removing signature parts touches the package rels and the content types too.
        if (!signatures.empty()) {
            mayChange.insert({"_rels/.rels", "[Content_Types].xml"});
        }
        const auto after = files::rawEntries(path);
        for (const auto& [name, entry] : before) {
            const auto it = after.find(name);
            // Signature parts must be gone after the edit, so they are not checked for content.
            if (signatures.contains(name)) {
                EXPECT_EQ(it, after.end()) << name << " stayed";
                continue;
            }
            ASSERT_NE(it, after.end()) << name;
            if (!mayChange.contains(name)) {
                // Compared by stored compressed bytes, so a part rewritten with the same content
                // but compressed again still counts as changed.
                EXPECT_TRUE(it->second.compressed == entry.compressed) << name << " changed";
            }
        }
        for (const auto& [name, entry] : after) {
            // An entry that did not exist before must be one of those allowed to change, i.e. a
            // created story or its related parts.
            EXPECT_TRUE(before.contains(name) || mayChange.contains(name)) << name << " is new";
        }
        const SettingsState settingsAfter = settingsOf(path);
        // Odd-and-even must be off after the edit even where it was on before, while the view
        // value stays as it was.
        EXPECT_FALSE(settingsAfter.evenAndOdd);
        EXPECT_EQ(settingsAfter.view, settingsBefore.view);
        // Each copy is removed, so the listing after the loop shows any temporary files the steps
        // left behind.
        fs::remove(path);
    }
    EXPECT_GT(created, 0u);
    EXPECT_TRUE(files::folderListing(dir.path()).empty());
}

// Replace on the corpus documents whose first-page header holds more than one paragraph: the
// text alone remains, in as many paragraphs as it has lines.
TEST(CorpusSweep, ReplaceLeavesTheTextAlone) {
    const auto documents = files::sweepDocuments();
    ASSERT_FALSE(documents.empty());
    files::TempDir dir;
    DocxApplicationFactory factory;
    size_t replaced = 0;
    for (const fs::path& document : documents) {
        // Paragraphs come from the original document; a result without a newline has at most one
        // paragraph and is skipped.
        const std::string paragraphs =
            testing::storyParagraphs(document.string(), wdSeekCurrentPageHeader);
        if (paragraphs.find('\n') == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(document.filename().string());
        ++replaced;
        const std::string path = files::copyInto(document, dir.path());
        // The CRLF in the replacement yields two paragraphs, which storyParagraphs reads back
        // joined by a single newline.
        testing::replaceText(factory, path, wdSeekCurrentPageHeader, "Line 1\r\nLine 2");
        EXPECT_EQ(testing::storyParagraphs(path, wdSeekCurrentPageHeader), "Line 1\nLine 2");
        fs::remove(path);
    }
    EXPECT_GT(replaced, 0u);
}

} // namespace
} // namespace folioset::word
