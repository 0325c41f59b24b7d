/*
 * Runs the command-line front end on real copies of corpus documents, with the engine's own
 * application factory, and then reopens each saved file to check what it holds. The fixture copies
 * each corpus file into a fresh temporary folder and makes the copy writable. It then calls
 * cli::run with standard input taken from input_ and both terminal flags off, and keeps standard
 * output and standard error for the assertions. storyText reads the result back through
 * docx::Package: it joins the run text of every header or footer part, which lets a test compare a
 * whole side as one string. The tests cover appending and replacing, files that fail, mixed
 * formats, copying a side from another document, folders, repeated entries, notes, and undo
 * through the journal.
 */
#include "cli/Cli.h"

#include "docx/FileFormat.h"
#include "docx/Package.h"
#include "engine/Engine.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace folioset::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Drops the namespace prefix so matching does not depend on it: "w:t" gives "t", and a name with
// no colon, such as "t", comes back whole.
std::string_view localName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Text runs' characters, a run's tab as a tab character (tab stops in paragraph properties
// are not text).
void collectText(const pugi::xml_node& node, std::string& text) {
    // Walks depth first and in document order, so text from nested runs comes out in reading
    // order.
    for (const auto& child : node.children()) {
        const std::string_view name = localName(child);
        if (name == "t") {
            text += child.text().get();
        } else if (name == "tab" && localName(node) == "r") {
            text += '\t';
        }
        // Each child is searched further, including t elements themselves; their character data
        // has an empty name, so the walk adds nothing twice.
        collectText(child, text);
    }
}

// The text of every header (or footer) part, in part name order.
std::string storyText(const fs::path& path, const std::string& kind) {
    // Opens the saved file again from disk, so the test sees what was written and not any state
    // the run kept in memory.
    const docx::Package package(path.string());
    std::vector<std::string> parts;
    for (const auto& part : package.partNames()) {
        // The prefix check takes word/header1.xml and word/header2.xml; the relationship files
        // live under word/_rels/ and never match.
        if (part.starts_with("word/" + kind) && part.ends_with(".xml")) {
            parts.push_back(part);
        }
    }
    // Plain string order, so "word/header10.xml" comes before "word/header2.xml". The tests use
    // documents with only a few parts, where this order is stable.
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const auto& part : parts) {
        // Parts are joined with no separator, so a first header "A" and a second header "B" give
        // "AB".
        collectText(package.xml(part), text);
    }
    return text;
}

class CliEndToEndTest : public ::testing::Test {
  protected:
    // The copy is named after the corpus file unless `as` is given. `as` may hold a subfolder,
    // such as "sub/nested.docx", but that folder has to exist first.
    fs::path copyOf(const std::string& corpusName, const std::string& as = "") {
        const fs::path target =
            dir_.path() / (as.empty() ? fs::path(corpusName).filename().string() : as);
        // copy_file with default options fails if the target is already there, so each name can be
        // used only once per test.
        fs::copy_file(testing::documentPath(corpusName), target);
        // The corpus is kept read-only; the copies are ours to change.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
        return target;
    }

    // A new factory and new streams are made for every call. Tests that run the program twice,
    // such as a run followed by --undo, get no shared state except the files and the state folder.
    int run(std::vector<std::string> args) {
        const auto factory = engine::makeApplicationFactory();
        // A default FixedProcesses, unlike FixedProcesses::withWordProcessor(), so no question
        // about a running word processor comes up.
        const testing::FixedProcesses noWordProcessor;
        std::istringstream in(input_);
        std::ostringstream out;
        std::ostringstream err;
        const Environment environment{*factory, noWordProcessor, false, false, stateFolder_};
        const int status = cli::run(args, in, out, err, environment);
        // Both captures are overwritten on each call, so assertions after a second run see only
        // that run's output.
        err_ = err.str();
        out_ = out.str();
        return status;
    }

    testing::TempDir dir_;
    std::string input_;
    std::string out_;
    std::string err_;
    // Where the journal goes; empty keeps none.
    std::string stateFolder_;
};

// Two documents have their own header and footer and one has none; in the bare one, each side ends
// up holding only the given text.
TEST_F(CliEndToEndTest, AppendsAndReplacesBothSides) {
    const auto word = copyOf("docxcompose__header_footer.docx");
    const auto libreOffice = copyOf("docxrs__header_footer.docx");
    const auto bare = copyOf("docx4j__simple_hf_none.docx");

    // "Page\tend" holds a real tab character, and it comes back as a run tab through collectText.
    ASSERT_EQ(run({"--header-append", " | checked", "--footer-replace", "Page\tend", word,
                   libreOffice, bare}),
              kExitDone)
        << err_;

    EXPECT_EQ(storyText(word, "header"), "Header HHHHH | checked");
    EXPECT_EQ(storyText(word, "footer"), "Page\tend");
    EXPECT_EQ(storyText(libreOffice, "header"), "Hello Header | checked");
    EXPECT_EQ(storyText(libreOffice, "footer"), "Page\tend");
    EXPECT_EQ(storyText(bare, "header"), " | checked");
    EXPECT_EQ(storyText(bare, "footer"), "Page\tend");
    EXPECT_THAT(err_, HasSubstr("3 of 3 documents done.\n"));
}

// The second run replaces what the first run wrote, but the footer append in the second run still
// finds the document's original footer.
TEST_F(CliEndToEndTest, ReplacingTwiceLeavesTheLastTextAlone) {
    const auto document = copyOf("docxcompose__header_footer.docx");
    ASSERT_EQ(run({"--header-replace", "First", document}), kExitDone) << err_;
    ASSERT_EQ(run({"--header-replace", "Second", "--footer-append", "!", document}), kExitDone)
        << err_;
    EXPECT_EQ(storyText(document, "header"), "Second");
    EXPECT_EQ(storyText(document, "footer"), "Footer FFFFF!");
}

// One row per kind of unusable file; name is used both as the test name suffix and by PrintTo.
struct BadFileCase {
    const char* name;
    std::string badFile;
};

void PrintTo(const BadFileCase& row, std::ostream* os) {
    *os << row.name;
}

class CliBadFileTest : public CliEndToEndTest, public ::testing::WithParamInterface<BadFileCase> {};

// Without --keep-going the run stops at the bad file. The files before it stay edited, and the bad
// file and those after it keep every byte.
TEST_P(CliBadFileTest, StopsAtTheBadFileAndLeavesItUnchanged) {
    const auto first = copyOf("docxcompose__header_footer.docx", "first.docx");
    const auto bad = copyOf(GetParam().badFile, "bad.docx");
    const auto last = copyOf("docxrs__header_footer.docx", "last.docx");
    // Bytes are read before the run so the comparison afterwards can prove nothing was written at
    // all.
    const std::string badBytes = testing::readFile(bad);
    const std::string lastBytes = testing::readFile(last);

    EXPECT_EQ(run({"--header-append", " X", first, bad, last}), kExitDocumentFailed);

    EXPECT_EQ(storyText(first, "header"), "Header HHHHH X");
    EXPECT_EQ(testing::readFile(bad), badBytes);
    EXPECT_EQ(testing::readFile(last), lastBytes);
    EXPECT_THAT(err_, HasSubstr("folioset-cli: " + bad.string() + ": "));
    EXPECT_THAT(err_, HasSubstr("The run stopped at document 2 of 3: document 1 was changed, "
                                "document 3 was not touched. Document 2 was not changed."));
    EXPECT_THAT(err_, Not(HasSubstr("Done.")));
}

// The exit status reports the failure even though the other two documents were done.
TEST_P(CliBadFileTest, KeepGoingDoesTheOthers) {
    const auto first = copyOf("docxcompose__header_footer.docx", "first.docx");
    const auto bad = copyOf(GetParam().badFile, "bad.docx");
    const auto last = copyOf("docxrs__header_footer.docx", "last.docx");
    const std::string badBytes = testing::readFile(bad);

    EXPECT_EQ(run({"--keep-going", "--footer-replace", "Y", first, bad, last}),
              kExitDocumentFailed);

    EXPECT_EQ(storyText(first, "footer"), "Y");
    EXPECT_EQ(storyText(last, "footer"), "Y");
    EXPECT_EQ(testing::readFile(bad), badBytes);
    EXPECT_THAT(err_, HasSubstr("folioset-cli: " + bad.string() + ": "));
    EXPECT_THAT(err_, HasSubstr("2 of 3 documents done, 1 failed.\n"));
}

// The four rows fail for different reasons: a cut archive, a package of another kind, plain text,
// and a password-protected file.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliBadFileTest,
    ::testing::Values(BadFileCase{"Truncated", "bad/made__truncated-half.docx"},
                      BadFileCase{"Spreadsheet", "bad/made__spreadsheet-renamed.docx"},
                      BadFileCase{"PlainText", "bad/made__plain-text.docx"},
                      BadFileCase{"Encrypted", "bad/poi__bug53475-password-is-pass.docx"}),
    [](const auto& row) { return std::string(row.param.name); });

// A list that mixes formats, in list order: a Word 97-2003 document and an RTF file under
// .docx names are edited through LibreOffice and stay in their own format.
TEST_F(CliEndToEndTest, EditsAMixedListEachInItsOwnFormat) {
    // The run lists the .doc first, so a LibreOffice edit comes before the plain .docx edit in the
    // same run.
    const auto docx = copyOf("docxcompose__header_footer.docx");
    const auto doc = copyOf("bad/made__legacy-doc-renamed.docx", "legacy.docx");
    const auto rtf = copyOf("bad/made__rtf-renamed.docx", "rtf.docx");
    const std::string docBytes = testing::readFile(doc);
    const std::string rtfBytes = testing::readFile(rtf);

    ASSERT_EQ(run({"--header-append", " X", "--footer-replace", "Y", doc, docx, rtf}), kExitDone)
        << err_;

    EXPECT_EQ(storyText(docx, "header"), "Header HHHHH X");
    // The format is detected from content, so a .docx name does not turn the file into a .docx.
    EXPECT_EQ(docx::detectFileFormat(doc.string()), docx::FileFormat::Word97);
    EXPECT_EQ(docx::detectFileFormat(rtf.string()), docx::FileFormat::Rtf);
    // These files are not opened as packages here, so only a change in their bytes shows that they
    // were edited.
    EXPECT_NE(testing::readFile(doc), docBytes);
    EXPECT_NE(testing::readFile(rtf), rtfBytes);
    EXPECT_THAT(err_, HasSubstr("[1/3] " + doc.string()));
    EXPECT_THAT(err_, HasSubstr("3 of 3 documents done.\n"));
}

// Both sides from one source: copy and paste per side, for every document; the source is
// never written.
TEST_F(CliEndToEndTest, TakesHeaderAndFooterFromAnotherDocument) {
    const auto source = copyOf("docxcompose__header_footer.docx", "source.docx");
    const auto bare = copyOf("docx4j__simple_hf_none.docx");
    const auto libreOffice = copyOf("docxrs__header_footer.docx");
    const std::string sourceBytes = testing::readFile(source);
    // The write time is checked too, which would catch a save that wrote back the same bytes.
    const auto sourceTime = fs::last_write_time(source);

    ASSERT_EQ(run({"--header-from", source, "--footer-from", source, bare, libreOffice}), kExitDone)
        << err_;

    // The bare document gains both sides, and the other document has both of its own sides
    // replaced by the source's.
    for (const auto& target : {bare, libreOffice}) {
        EXPECT_EQ(storyText(target, "header"), "Header HHHHH") << target;
        EXPECT_EQ(storyText(target, "footer"), "Footer FFFFF") << target;
    }
    EXPECT_EQ(testing::readFile(source), sourceBytes);
    EXPECT_EQ(fs::last_write_time(source), sourceTime);
}

// The source is also in the list, before and after another document: its own save replaces the
// file the first paste's picture is still being copied from, and the next document copies from
// the saved file. Every document ends with one picture, the source's.
TEST_F(CliEndToEndTest, TakesAPictureHeaderFromADocumentOfTheListItself) {
    const auto first = copyOf("docx4j__simple_hf_none.docx", "first.docx");
    const auto source = copyOf("docxcompose__header_with_image.docx", "source.docx");
    const auto last = copyOf("docxrs__header_footer.docx", "last.docx");
    // The source's picture bytes are read before the run; the source is edited during the run, yet
    // its picture must stay the same.
    const std::string picture = testing::entryText(source.string(), "word/media/image1.jpg");

    ASSERT_EQ(run({"--header-from", source, "--footer-append", " | page", first, source, last}),
              kExitDone)
        << err_;

    // Each document must end with exactly one media part, equal to the source picture, so a paste
    // into the source itself must not add a second copy.
    for (const auto& document : {first, source, last}) {
        SCOPED_TRACE(document.string());
        const docx::Package package(document.string());
        int pictures = 0;
        for (const auto& part : package.partNames()) {
            if (part.starts_with("word/media/")) {
                ++pictures;
                EXPECT_EQ(package.readBytes(part), picture) << part;
            }
        }
        EXPECT_EQ(pictures, 1);
        EXPECT_THAT(storyText(document, "footer"), HasSubstr(" | page"));
    }
    EXPECT_EQ(storyText(first, "header"), storyText(source, "header"));
    EXPECT_EQ(storyText(last, "header"), storyText(source, "header"));
}

// Covers both ways a source can be unusable: a name that does not exist fails once as usage, and
// an empty name fails for each document.
TEST_F(CliEndToEndTest, AnUnusableSourceFailsBeforeTheTargetIsTouched) {
    const auto target = copyOf("docxcompose__header_footer.docx");
    const std::string targetBytes = testing::readFile(target);
    // This path sits in the temporary folder and is never created.
    const std::string missing = (dir_.path() / "no-such-source.docx").string();
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // A source that is not there is wrong usage, said once before any document.
    const Row rows[] = {
        {{"--header-from", missing},
         kExitUsage,
         "--header-from " + missing + ": the file does not exist; name a document that does."},
        {{"--footer-from", missing},
         kExitUsage,
         "--footer-from " + missing + ": the file does not exist; name a document that does."},
        {{"--header-from", ""},
         kExitDocumentFailed,
         target.string() + ": no document was named to take the header from"},
        {{"--footer-from", ""},
         kExitDocumentFailed,
         target.string() + ": no document was named to take the footer from"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.args;
        // Each row is given the same target after its options, so the expected messages can name
        // it.
        args.push_back(target.string());
        EXPECT_EQ(run(args), row.status);
        // The target must be unchanged after every row, whatever the exit status was.
        EXPECT_EQ(testing::readFile(target), targetBytes);
        EXPECT_THAT(err_, HasSubstr("folioset-cli: " + row.message))
            << row.args[0] << " " << row.args[1];
    }
}

// The folder's own document first, then the subfolder's; the lock file an open document
// leaves and the documents of a hidden folder are not touched. (The lock file names top.docx as
// open in Word, so going on takes --yes.)
// Saves are committed together, yet a document listed again, under its own path or another
// name of the same file, goes on from its first edit, and the source of a copy that is also
// listed is read as the run left it.
TEST_F(CliEndToEndTest, ADocumentListedAgainGoesOnFromItsEarlierEdit) {
    const auto document = copyOf("docxcompose__header_footer.docx", "doc.docx");
    const auto other = copyOf("docx4j__simple_hf_none.docx", "other.docx");
    const fs::path alias = dir_.path() / "alias.docx";
    // A symbolic link gives the same file a second name in the list.
    fs::create_symlink(document, alias);

    // The document is listed three times, twice by its own path and once through the link. Each
    // entry appends " X" to the result of the previous one, so the header ends with three of them.
    // Its footer is copied onto itself and stays the same, and the other document gets that footer
    // too.
    ASSERT_EQ(
        run({"--header-append", " X", "--footer-from", document, document, alias, other, document}),
        kExitDone)
        << err_;

    EXPECT_EQ(storyText(document, "header"), "Header HHHHH X X X");
    EXPECT_EQ(storyText(document, "footer"), "Footer FFFFF");
    EXPECT_EQ(storyText(other, "header"), " X");
    EXPECT_EQ(storyText(other, "footer"), "Footer FFFFF");
    EXPECT_THAT(err_, HasSubstr("[1/4] " + document.string() + "\n[2/4] " + alias.string() +
                                "\n[3/4] " + other.string() + "\n[4/4] " + document.string() +
                                "\n4 of 4 documents done.\n"));
    // After the run the folder holds only the two copies and the link. No state folder is set, so
    // no journal is written here.
    EXPECT_EQ(testing::folderListing(dir_.path()).size(), 3u);
}

TEST_F(CliEndToEndTest, AFolderOfDocumentsIsDoneLevelByLevel) {
    fs::create_directories(dir_.path() / "sub");
    fs::create_directories(dir_.path() / ".versions");
    const auto top = copyOf("docxcompose__header_footer.docx", "top.docx");
    const auto nested = copyOf("docxrs__header_footer.docx", "sub/nested.docx");
    // The "~$" name makes this copy the lock file that an open top.docx leaves.
    const auto lock = copyOf("docx4j__simple_hf_none.docx", "~$top.docx");
    // A folder whose name starts with a dot; documents inside it must be skipped.
    const auto hidden = copyOf("docx4j__simple_hf_none.docx", ".versions/old.docx");
    const std::string lockBytes = testing::readFile(lock);
    const std::string hiddenBytes = testing::readFile(hidden);

    ASSERT_EQ(run({"--yes", "--folder", dir_.path().string(), "--header-append", " | checked"}),
              kExitDone)
        << err_;

    EXPECT_EQ(storyText(top, "header"), "Header HHHHH | checked");
    EXPECT_EQ(storyText(nested, "header"), "Hello Header | checked");
    EXPECT_EQ(testing::readFile(lock), lockBytes);
    EXPECT_EQ(testing::readFile(hidden), hiddenBytes);
    // The top folder's document is numbered before the subfolder's.
    EXPECT_THAT(err_, HasSubstr("[1/2] " + top.string() + "\n[2/2] " + nested.string() + "\n"));
    EXPECT_THAT(err_, HasSubstr("2 of 2 documents done.\n"));
}

// What a save has to tell about a document is a line of its own, before the document's line.
TEST_F(CliEndToEndTest, ANoteAboutASavedDocumentHasALineOfItsOwn) {
    const auto document = copyOf("docx4j__simple_hf_none.docx", "doc.docx");
    // A hard link gives the file a second name that keeps the old content, and the run reports
    // that as a note.
    fs::create_hard_link(document, dir_.path() / "other name.docx");
    ASSERT_EQ(run({"--header-append", "x", document}), kExitDone) << err_;
    EXPECT_THAT(err_, HasSubstr("folioset-cli: note: " + document.string() +
                                ": the document has other names (hard links), which keep the old "
                                "content; only this name shows the edit.\n[1/1] " +
                                document.string() + "\n"));
}

TEST_F(CliEndToEndTest, AMissingDocumentIsReportedAndNothingIsCreated) {
    const auto missing = dir_.path() / "missing.docx";
    EXPECT_EQ(run({"--header-append", "x", missing}), kExitDocumentFailed);
    // A failed open must not leave an empty file behind under the missing name.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_THAT(err_, HasSubstr("folioset-cli: " + missing.string() + ": "));
}

// A run over every format, its documents named on standard input as find -print0 names them,
// then an undo: each document comes back byte for byte, but for one that another file took the
// place of after the run, which is left as it is and named.
TEST_F(CliEndToEndTest, UndoPutsBackEveryFormatButWhatChangedSince) {
    // A state folder makes the run keep a journal, which --undo and --list-runs need.
    stateFolder_ = dir_.file("state");
    // The names hold a space and a line break, and the list mixes .docx, .doc, .rtf and .odt.
    const std::vector<fs::path> documents = {
        copyOf("docxcompose__header_footer.docx", "a b.docx"),
        copyOf("docx4j__simple_hf_none.docx", "new\nline.docx"),
        copyOf("docxrs__header_footer.docx"),
        copyOf("legacy/made__first-page-own-footer.doc", "c.doc"),
        copyOf("legacy/made__first-page-own-footer.rtf"),
        copyOf("legacy/made__first-page-own-footer.odt")};
    std::vector<std::string> before;
    for (const fs::path& document : documents) {
        // Each name ends with a NUL character, so the line break inside a name stays part of that
        // name.
        input_ += document.string() + '\0';
        before.push_back(testing::readFile(document));
    }

    ASSERT_EQ(run({"--header-append", " X", "--footer-replace", "Y", "--files-from", "-", "-0"}),
              kExitDone)
        << err_;
    EXPECT_THAT(err_, HasSubstr("6 of 6 documents done."));
    EXPECT_THAT(err_, HasSubstr("'folioset-cli --undo' puts its documents back."));
    for (std::size_t i = 0; i < documents.size(); ++i) {
        EXPECT_NE(testing::readFile(documents[i]), before[i]) << documents[i];
    }
    // Replacing the third document after the run is the change that undo has to detect and leave
    // alone.
    testing::writeFile(documents[2], "another file");

    // Cleared so that --undo reads nothing from standard input.
    input_.clear();
    // One document left as it was turns the undo into a failed exit status, even though the other
    // five were put back.
    EXPECT_EQ(run({"--undo"}), kExitDocumentFailed);
    EXPECT_THAT(err_, HasSubstr(documents[2].string() +
                                ": it was changed since the run, so it is left as it is."));
    EXPECT_THAT(err_, HasSubstr("5 of 6 documents as before the run, 1 left as it was."));
    for (std::size_t i = 0; i < documents.size(); ++i) {
        EXPECT_EQ(testing::readFile(documents[i]), i == 2 ? "another file" : before[i])
            << documents[i];
    }
    EXPECT_EQ(run({"--list-runs"}), kExitDone);
    // The listed run shows its options as given, with ' X' quoted because it holds a space.
    EXPECT_THAT(out_, HasSubstr("folioset-cli          6  yes     --header-append ' X' "
                                "--footer-replace Y"));
}

} // namespace
} // namespace folioset::cli
