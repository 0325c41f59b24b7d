// Every file of the shared legacy corpus, when it is beside the checkout: edited and checked in
// a second office, or refused unchanged with its reason. The outcome of each file is written to
// legacy-sweep.tsv in the build folder of these tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "OfficeCheck.h"
#include "OfficeTestFiles.h"
#include "core/Error.h"
#include "engine/MixedApplication.h"
#include "headerfooter/Word1.h"
#include "support/TempDir.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Documents where one reading differs for a reason of LibreOffice's own, found by reading the
// files; every other reading of theirs is checked.
enum class Unchecked { PageOneHeader, PastedBody };
struct KnownDifference {
    std::vector<Unchecked> unchecked;
    const char* reason;
};
const std::map<std::string, KnownDifference> kKnownDifferences = {
    {"tika__testRTFTIKA_2899.rtf",
     {{Unchecked::PageOneHeader, Unchecked::PastedBody},
      "page 1 has its own header (\\titlepg), empty in the original, which LibreOffice keeps "
      "as a page style of its own: its RTF export writes the appended or pasted header into "
      "that style's \\headerf, and LibreOffice reads that back as an empty header, with the "
      "document's change tracking on or off; after the paste, the RTF it exports also holds "
      "a paragraph break inside one body paragraph (\"under the terms of | this Agreement\") "
      "that is not in the original; page 1's footer and the appended copy's body come back"}},
    {"tika__testWORD_2006ml.doc",
     {{Unchecked::PageOneHeader},
      "page 1 starts with a continuous two-column section; LibreOffice's .docx export of the "
      "untouched original gives that section no header of its own, so page 1's header reads "
      "empty there, while the file shows \"First page header\" on page 1 and the appended copy "
      "reads \"First page header - Draft\""}},
    {"tika__testRTF_nestedHyperlinkPageRef.rtf",
     {{Unchecked::PastedBody},
      "its PAGEREF field names a bookmark the document does not have; pasting makes LibreOffice "
      "update the fields, and the field's stored result 42 becomes \"Error: Reference source "
      "not found\""}},
};

// Documents the checking office cannot read back, and why, found by reading them apart.
const std::map<std::string, std::string> kUnreadable = {
    {"poi__ca.kwsymphony.www_education_School_Concert_Seat_Booking_Form_2011-12.doc",
     "LibreOffice also stops reading the .doc it writes for this file after a plain open and "
     "save, with no edit"},
    {"tika__testRTFInvalidUnicode.rtf",
     "LibreOffice stops storing the original as .docx, with no edit"},
};

// The main text without empty paragraphs: LibreOffice's Word 97-2003 export adds an empty
// paragraph here and there (after some tables), which is its writing, not an edit.
std::string paragraphs(const std::string& body) {
    std::string text;
    for (char c : body) {
        if (c != '\n' || (!text.empty() && text.back() != '\n')) {
            text.push_back(c);
        }
    }
    return text;
}

TEST(LegacyCorpusSweep, EveryFileIsEditedAndCheckedOrRefusedUnchanged) {
    // The shared corpus where it lies beside the checkout; the project's own legacy documents in
    // a plain clone, so that the sweep always runs.
    fs::path corpus = fs::path(FOLIOSET_CORPUS_DIR) / "legacy";
    if (!fs::is_directory(corpus)) {
        corpus = fs::path(FOLIOSET_TEST_DATA_DIR) / "legacy";
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the sweep measures LibreOffice, not Folioset's memory; it runs in the other builds";
#endif
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());

    engine::MixedApplicationFactory factory(word::makeDocxStoryTransfer());
    OfficeCheck check;
    NullMessageBox messageBox;
    NoProcesses processes;
    headerfooter::Word1 word1(factory, messageBox, processes);
    const TempDir dir;
    const std::string source = dir.file("source.docx");
    fs::copy_file(testData("docx4j__header-simple-plus-image.docx"), source);
    const DocumentReading sourceReading = check.read(source);

    std::ofstream report(FOLIOSET_SWEEP_REPORT);
    report << "file\toutcome\tdetail\n";
    std::map<std::string, int> outcomes;
    const auto record = [&](const std::string& name, const std::string& outcome,
                            const std::string& detail) {
        report << name << '\t' << outcome << '\t' << detail << '\n';
        ++outcomes[outcome];
    };
    const auto began = std::chrono::steady_clock::now();
    fs::create_directory(dir.path() / "append");
    fs::create_directory(dir.path() / "paste");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        // The copies keep the file's name: fields show it.
        const std::string appended = (dir.path() / "append" / name).string();
        const std::string pasted = (dir.path() / "paste" / name).string();
        fs::copy_file(file, appended, fs::copy_options::overwrite_existing);
        fs::copy_file(file, pasted, fs::copy_options::overwrite_existing);
        fs::permissions(appended, fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(pasted, fs::perms::owner_write, fs::perm_options::add);
        const std::string original = bytesOf(file);
        try {
            word1.AppendToHeader(appended, " - Draft");
        } catch (const Error& error) {
            // A refusal leaves the document as it was.
            EXPECT_EQ(bytesOf(appended), original);
            record(name, "refused", oneLine(error.reason()));
            continue;
        }
        try {
            word1.ReplaceFooter(appended, "Confidential");
            word1.CopyHeaderFromFile(source);
            word1.PasteHeader(pasted);
        } catch (const Error& error) {
            // The office crashing on a later step fails that step alone.
            EXPECT_NE(error.reason().find("LibreOffice stopped"), std::string::npos)
                << error.what();
            record(name, "failed after the append", oneLine(error.reason()));
            continue;
        }
        DocumentReading before;
        DocumentReading afterAppend;
        DocumentReading afterPaste;
        const char* stage = "the original";
        try {
            before = check.read(file.string());
            stage = "the edited copy";
            afterAppend = check.read(appended);
            afterPaste = check.read(pasted);
        } catch (const Error& error) {
            EXPECT_NE(error.reason().find("LibreOffice stopped"), std::string::npos)
                << error.what();
            const auto why = kUnreadable.find(name);
            record(name, "edited, not checked",
                   std::string("the checking office stopped reading ") + stage + ": " +
                       (why != kUnreadable.end() ? why->second : oneLine(error.reason())));
            continue;
        }
        EXPECT_EQ(afterAppend.filter, before.filter);
        EXPECT_EQ(afterPaste.filter, before.filter);
        EXPECT_EQ(afterAppend.footer, "Confidential");
        const auto known = kKnownDifferences.find(name);
        const auto checks = [&](Unchecked reading) {
            return known == kKnownDifferences.end() ||
                   std::find(known->second.unchecked.begin(), known->second.unchecked.end(),
                             reading) == known->second.unchecked.end();
        };
        if (checks(Unchecked::PageOneHeader)) {
            EXPECT_EQ(afterAppend.header, before.header + " - Draft");
            EXPECT_EQ(afterPaste.header, sourceReading.header);
            EXPECT_EQ(afterPaste.headerPictures, sourceReading.headerPictures);
        }
        EXPECT_EQ(paragraphs(afterAppend.body), paragraphs(before.body));
        if (checks(Unchecked::PastedBody)) {
            EXPECT_EQ(paragraphs(afterPaste.body), paragraphs(before.body));
        }
        if (known != kKnownDifferences.end()) {
            record(name, "edited, checked in part", known->second.reason);
        } else {
            record(name, "edited and checked", before.filter);
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    for (const auto& [outcome, count] : outcomes) {
        std::cout << count << ' ' << outcome << '\n';
    }
    std::cout << files.size() << " files, " << took.count() << " s, " << factory.officeStarts()
              << " office starts; each file's outcome in " << FOLIOSET_SWEEP_REPORT << '\n';
    // An office that never starts refuses every file, each with a good reason: that is no pass.
    EXPECT_LT(static_cast<std::size_t>(outcomes["refused"]) * 2, files.size())
        << "most of the corpus was refused; see " << FOLIOSET_SWEEP_REPORT;
}

} // namespace
} // namespace folioset::testing
