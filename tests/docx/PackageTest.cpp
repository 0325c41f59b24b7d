/*
 * Tests how a Package opens a .docx ZIP, reads and edits its parts and saves it back. Opening goes
 * through the constructor, which throws Error with the file's path and a reason. Edits go through
 * editXml, addPart, splicePart, relationships and contentTypes before save or saveAs rewrites the
 * file. Most checks compare raw entries, file bytes or the folder listing before and after, to
 * show that untouched members keep their compressed bytes and that nothing is left beside the
 * document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/Package.h"
#include "support/BadFiles.h"
#include "support/OrdinaryUser.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestPackages.h"

namespace folioset::docx {
namespace {

namespace fs = std::filesystem;
using folioset::testing::TempDir;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Relationship type used to build the fixture's header relationship and to add new header
// relationships.
const char* const headerType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";

// Builds a Package only to see whether it throws. On Error it also checks that the error names the
// same path, then returns the reason; otherwise it returns "(opened)" so a failed expectation
// prints a readable value.
std::string reasonOf(const std::string& path) {
    try {
        Package package(path);
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), path);
        return e.reason();
    }
    return "(opened)";
}

// Opening and saving without an edit must give back every entry's compressed bytes unchanged.
TEST(PackageCorpus, SavingWithoutAnEditKeepsEveryEntryRawIdentical) {
    const auto files = testing::sweepDocuments();
    ASSERT_FALSE(files.empty());
    TempDir dir;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        // Works on a copy in the temporary folder, so the corpus file itself is never rewritten.
        const std::string copy = testing::copyInto(file, dir.path());
        const auto before = testing::rawEntries(copy);
        const auto namesBefore = testing::entryNames(copy);
        Package(copy).save();
        const auto after = testing::rawEntries(copy);
        EXPECT_EQ(testing::entryNames(copy), namesBefore);
        ASSERT_EQ(after.size(), before.size());
        // Method, CRC and compressed bytes are compared per name, so recompressing the same
        // content with different output still fails.
        for (const auto& [name, entry] : before) {
            const auto it = after.find(name);
            ASSERT_NE(it, after.end()) << name;
            EXPECT_EQ(it->second.method, entry.method) << name;
            EXPECT_EQ(it->second.crc, entry.crc) << name;
            // Compared with == inside EXPECT_TRUE, so a mismatch reports only the entry name, not
            // the bytes.
            EXPECT_TRUE(it->second.compressed == entry.compressed) << name;
        }
        // Each copy is removed after its check, so an empty listing at the end shows save left no
        // temporary file.
        fs::remove(copy);
    }
    EXPECT_TRUE(testing::folderListing(dir.path()).empty());
}

TEST(PackageCorpus, FindsTheMainPartThroughTheRelationships) {
    // The first row's main part is word/document22.xml, so the main part must be found through the
    // relationships rather than by a fixed name.
    for (const auto& [file, main] : std::vector<std::pair<std::string, std::string>>{
             {"docx4j__HelloWordOnline.docx", "word/document22.xml"},
             {"docxtemplater__with-default-contenttype.docx", "word/document.xml"},
             {"unstructured__teams_chat.docx", "word/document.xml"}}) {
        const fs::path path = testing::documentPath(file);
        // documentPath gives an empty path when the corpus file is absent, and that row is then
        // skipped.
        if (!path.empty()) {
            EXPECT_EQ(Package(path.string()).mainDocumentPart(), main) << file;
        }
    }
    // For every corpus document, the main part that was found must be a part the package really
    // has.
    for (const fs::path& file : testing::sweepDocuments()) {
        const Package package(file.string());
        EXPECT_TRUE(package.hasPart(package.mainDocumentPart())) << file;
    }
}

class BadPackage : public ::testing::TestWithParam<testing::BadFile> {};

// A package that cannot be read is refused with its reason and keeps every byte.
TEST_P(BadPackage, IsRefusedWithItsReason) {
    TempDir dir;
    const std::string copy =
        testing::copyInto(testing::documentPath("bad/" + GetParam().name), dir.path());
    const std::string bytes = testing::readFile(copy);
    std::string reason;
    // Opening and saving share one try, so a package refused only at save is covered too;
    // "(saved)" then fails the reason check.
    try {
        Package package(copy);
        package.save();
        reason = "(saved)";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), copy);
        reason = e.reason();
    }
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    // A reason must stay on one line.
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    // A refused package keeps every byte, and the copy stays the folder's only file.
    EXPECT_EQ(testing::readFile(copy), bytes);
    EXPECT_EQ(testing::folderListing(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadPackage, ::testing::ValuesIn(testing::availableBadPackages()),
                         testing::RowName());

TEST(PackageOpen, RefusesPathsThatAreNotReadableDocuments) {
    TempDir dir;
    EXPECT_EQ(reasonOf(dir.file("missing.docx")), "the file does not exist");
    EXPECT_EQ(reasonOf(dir.path().string()), "this is a folder, not a document");
    EXPECT_EQ(reasonOf(""), "no file name was given");
    // The link points at a file that was never created, so it dangles.
    fs::create_symlink(dir.file("gone.docx"), dir.file("link.docx"));
    EXPECT_NE(reasonOf(dir.file("link.docx")).find("symbolic link"), std::string::npos);
}

TEST(PackageOpen, RefusesAnUnreadableFile) {
    TempDir dir;
    const std::string path = dir.file("locked.docx");
    testing::writePackage(path, testing::minimalDocx("<w:p/>"));
    // Mode 0 removes every permission bit; the folder is then handed to an ordinary user because
    // root ignores permission bits.
    chmod(path.c_str(), 0);
    testing::handToOrdinaryUser(dir.path());
    // asOrdinaryUser runs the lambda as that user and returns its string.
    const std::string refused = testing::asOrdinaryUser([&path] {
        try {
            Package package(path);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("(opened)");
    });
    // e.what() begins with the path and ": ", then carries the reason.
    EXPECT_THAT(refused, AllOf(StartsWith(path + ": "), HasSubstr("permission denied")));
}

// Sets the "encrypted" flag of every entry, as a ZIP tool asked for a password writes it.
std::string markEncrypted(std::string zip) {
    // The general-purpose flags sit 6 bytes into a ZIP local file header and 8 bytes into a
    // central directory header; bit 0 is the encryption flag.
    for (const auto& [signature, flagsAt] :
         {std::pair<std::string_view, size_t>{"PK\x03\x04", 6},
          std::pair<std::string_view, size_t>{"PK\x01\x02", 8}}) {
        // The search resumes 4 bytes on, past the matched signature, so each header is marked
        // once.
        for (size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 4)) {
            zip[at + flagsAt] = static_cast<char>(zip[at + flagsAt] | 1);
        }
    }
    return zip;
}

TEST(PackageOpen, RefusesAPasswordProtectedZip) {
    TempDir dir;
    const std::string path = dir.file("locked.docx");
    testing::writePackage(path, testing::minimalDocx("<w:p/>"));
    // The package is written normally, then its bytes are rewritten with the flags set.
    testing::writeFile(path, markEncrypted(testing::readFile(path)));
    EXPECT_NE(reasonOf(path).find("password-protected ZIP archive"), std::string::npos)
        << reasonOf(path);
}

// Each test gets a document with a whitespace-only text run and a header part reached through
// rId3. The header starts with a byte-order mark and an XML declaration and uses CRLF line ends.
// original keeps the file's bytes for later comparison.
class SaveFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.file("doc.docx");
        testing::writePackage(
            path,
            testing::minimalDocx("<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>",
                                 "<Relationship Id=\"rId3\" Type=\"" + std::string(headerType) +
                                     "\" Target=\"header1.xml\"/>",
                                 {{"word/header1.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                                                       "<w:hdr xmlns:w=\"http://schemas."
                                                       "openxmlformats.org/wordprocessingml/"
                                                       "2006/main\"><w:p/></w:hdr>\r\n"}}));
        original = testing::readFile(path);
    }

    TempDir dir;
    std::string path;
    std::string original;
};

TEST_F(SaveFixture, ARereadPartKeepsItsProlog) {
    {
        Package package(path);
        // Editing the header makes the save reserialize it, which is what the prolog check needs.
        pugi::xml_document& doc = package.editXml("word/header1.xml");
        doc.document_element().first_child().append_child("w:r");
        package.save();
    }
    // Byte-order mark, declaration and both CRLFs come back exactly; only the added <w:r/>
    // differs.
    EXPECT_EQ(
        testing::entryText(path, "word/header1.xml"),
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<w:hdr xmlns:w=\"http://schemas.openxmlformats."
        "org/wordprocessingml/2006/main\"><w:p><w:r/></w:p></w:hdr>\r\n");
    // Whitespace-only text survives a parse and a save.
    Package package(path);
    package.editXml("word/document.xml");
    package.save();
    // The whitespace-only w:t still has its space and its xml:space attribute.
    EXPECT_NE(
        testing::entryText(path, "word/document.xml").find("<w:t xml:space=\"preserve\"> </w:t>"),
        std::string::npos);
}

TEST_F(SaveFixture, KeepsTheFileModeAndLeavesNoTemporaryFile) {
    chmod(path.c_str(), 0640);
    Package(path).save();
    struct stat st {};
    stat(path.c_str(), &st);
    // The 07777 mask also covers the setuid, setgid and sticky bits, so only the mode's permission
    // bits are compared.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testing::folderListing(dir.path()), std::vector<std::string>{"doc.docx"});
}

TEST_F(SaveFixture, SavingUnderANewNameMakesAnOrdinaryFile) {
    const std::string copy = dir.file("copy.docx");
    Package(path).saveAs(copy);
    struct stat st {};
    stat(copy.c_str(), &st);
    // umask returns the old mask while setting it; the next line puts it back. With a mask of 022
    // the expected mode is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // The new file holds as many entries as the source.
    EXPECT_EQ(testing::rawEntries(copy).size(), testing::rawEntries(path).size());
}

TEST_F(SaveFixture, ReplacesTheTargetOfASymbolicLink) {
    const std::string link = dir.file("link.docx");
    // The link target is relative, so it resolves inside the link's own folder.
    fs::create_symlink("doc.docx", link);
    Package package(link);
    package.addPart("word/extra.bin", "xyz");
    package.save();
    // The link itself survives, and the new part lands in the file it points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testing::entryText(path, "word/extra.bin"), "xyz");
}

TEST_F(SaveFixture, RefusesAReadOnlyFileEvenForRoot) {
    // The test name requires the refusal also under root, whom permission bits would not stop.
    chmod(path.c_str(), 0444);
    Package package(path);
    package.addPart("word/extra.bin", "xyz");
    try {
        package.save();
        FAIL() << "saved a read-only file";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_NE(e.reason().find("read-only"), std::string::npos) << e.reason();
    }
    // The refused save leaves the original bytes and no other file in the folder.
    EXPECT_EQ(testing::readFile(path), original);
    EXPECT_EQ(testing::folderListing(dir.path()).size(), 1u);
}

TEST_F(SaveFixture, RefusesAFileInAReadOnlyFolder) {
    Package package(path);
    package.addPart("word/extra.bin", "xyz");
    // The folder is made read-only after opening, so only creating the new file beside the
    // document can fail.
    chmod(dir.path().c_str(), 0555);
    try {
        package.save();
        FAIL() << "saved into a read-only folder";
    } catch (const Error& e) {
        EXPECT_NE(e.reason().find("folder"), std::string::npos) << e.reason();
    }
    // Write permission comes back before the checks and before TempDir's destructor runs.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(testing::readFile(path), original);
    EXPECT_EQ(testing::folderListing(dir.path()).size(), 1u);
}

TEST_F(SaveFixture, KeepsTheOwnerWhenRunAsRoot) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can hand a file to another owner";
    }
    // Hands the file to another uid and gid, which only root may do.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    Package(path).save();
    struct stat st {};
    stat(path.c_str(), &st);
    // The saved file keeps that owner and group, not root's.
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A member that turns out damaged while the new file is being written stops the save: the
// original keeps its bytes and the half-written file is gone.
TEST_F(SaveFixture, AFailureWhileWritingLeavesTheOriginalAlone) {
    const std::string body = std::string(4000, 'x');
    testing::writePackage(path, testing::minimalDocx("<w:p/>", {}, {{"word/big.txt", body}}));
    std::string bytes = testing::readFile(path);
    // Damage the last member's data (it ends where the central directory starts); opening
    // does not read it, and a changed member is only read while the new file is written.
    const auto directory = bytes.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    // Flipping bits of that byte corrupts the member's data without touching any header.
    bytes[directory - 12] = static_cast<char>(bytes[directory - 12] ^ 0x55);
    testing::writeFile(path, bytes);
    Package package(path);
    package.splicePart("word/big.txt", 0, 1, "y");
    EXPECT_THROW(package.save(), Error);
    EXPECT_EQ(testing::readFile(path), bytes);
    EXPECT_EQ(testing::folderListing(dir.path()), std::vector<std::string>{"doc.docx"});
}

TEST_F(SaveFixture, SplicedPartIsStreamedWithItsReplacements) {
    const std::string before = testing::entryText(path, "word/document.xml");
    // The insertion point is just past "<w:body>", which is 8 characters long; end is the start of
    // the 9-character "</w:body>".
    const auto body = before.find("<w:body>") + 8;
    const auto end = before.find("</w:body>");
    {
        Package package(path);
        package.splicePart("word/document.xml", body, 0, "<w:p/>");
        package.splicePart("word/document.xml", end, 9, "<w:sectPr/></w:body>");
        // This range overlaps the one just replaced at end, so it is refused.
        EXPECT_THROW(package.splicePart("word/document.xml", end + 2, 1, "x"), Error);
        package.save();
    }
    // The expected text applies the later offset first, so the insertion at body does not shift
    // end.
    std::string expected = before;
    expected.replace(end, 9, "<w:sectPr/></w:body>");
    expected.insert(body, "<w:p/>");
    EXPECT_EQ(testing::entryText(path, "word/document.xml"), expected);
}

// Parts of several megabytes, unpacked or not, cross the read buffer's and the save's write
// buffer's edges many times, and libzip goes back over each entry's header after its data.
TEST_F(SaveFixture, PartsLargerThanTheBuffersComeBackWhole) {
    // A fixed seed gives the same 3,000,001 random bytes on every run.
    std::mt19937 random(7);
    std::string noise(3'000'001, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string text;
    // Numbered w:t elements are appended until the text passes 2.5 million characters, giving a
    // large, compressible part.
    while (text.size() < 2'500'000) {
        text += "<w:t>" + std::to_string(text.size()) + "</w:t>";
    }
    testing::writePackage(path, testing::minimalDocx("<w:p/>", {},
                                                     {{"word/media/noise.bin", noise},
                                                      {"word/text.xml", "<t>" + text + "</t>"}}));
    const auto before = testing::rawEntries(path);
    {
        Package package(path);
        EXPECT_EQ(package.readBytes("word/media/noise.bin"), noise);
        package.addPart("word/media/added.bin", noise.substr(1) + noise.substr(0, 1));
        package.addPart("word/added.xml", "<t>" + text + text + "</t>");
        package.save();
    }
    const Package saved(path);
    EXPECT_EQ(saved.readBytes("word/media/added.bin"), noise.substr(1) + noise.substr(0, 1));
    EXPECT_EQ(saved.readBytes("word/added.xml"), "<t>" + text + text + "</t>");
    const auto after = testing::rawEntries(path);
    // Parts that were not touched keep their compressed bytes even beside multi-megabyte
    // additions.
    for (const char* name : {"word/media/noise.bin", "word/text.xml"}) {
        EXPECT_TRUE(after.at(name).compressed == before.at(name).compressed) << name;
    }
    EXPECT_EQ(saved.readBytes("word/text.xml"), "<t>" + text + "</t>");
}

TEST_F(SaveFixture, RelationshipsAndContentTypesOfNewParts) {
    {
        Package package(path);
        Relationships& rels = package.relationships(package.mainDocumentPart());
        const auto header = rels.findById("rId3");
        ASSERT_TRUE(header);
        EXPECT_EQ(rels.resolve(*header), "word/header1.xml");
        EXPECT_EQ(rels.findByType("header").size(), 1u);
        // rId3 is taken by the fixture's header, so the next free id is rId4.
        EXPECT_EQ(rels.freshId(), "rId4");

        const std::string name = package.uniquePartName("word/header", "xml");
        // word/header1.xml exists, so numbering continues at 2.
        EXPECT_EQ(name, "word/header2.xml");
        package.addXmlPart(name).append_child("w:hdr");
        const std::string id = rels.add(headerType, name);
        EXPECT_EQ(id, "rId4");
        package.contentTypes().addOverride(name, contentType::header);
        package.addPart("media/a b.png", "PNG");
        const std::string image = package.relationships(name).add(
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
            "media/a b.png");
        package.contentTypes().addDefault("png", "image/png");
        package.relationships(name).addExternal(
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
            "https://example.com/a b");
        // A new part is stored under its escaped part name.
        EXPECT_EQ(package.findPartWithBytes("PNG"), "media/a%20b.png");
        // word/extra.bin was never added here, so nothing can match its bytes.
        EXPECT_TRUE(package.hasSameBytes("word/extra.bin", "") == false);
        // The new part's own relationships start empty, so the image becomes rId1.
        EXPECT_EQ(image, "rId1");
        package.save();
    }
    const Package package(path);
    EXPECT_EQ(package.contentTypes().typeOf("word/header2.xml"), contentType::header);
    // The Default for png matches a name given with a leading slash, in upper case and escaped.
    EXPECT_EQ(package.contentTypes().typeOf("/MEDIA/A%20B.PNG"), "image/png");
    const Relationships& rels = package.relationships("word/header2.xml");
    const auto list = rels.list();
    ASSERT_EQ(list.size(), 2u);
    // The target is stored relative to word/header2.xml and escaped, and resolves back to the part
    // name.
    EXPECT_EQ(list[0].target, "../media/a%20b.png");
    EXPECT_EQ(rels.resolve(list[0]), "media/a%20b.png");
    EXPECT_TRUE(list[1].external);
    EXPECT_EQ(list[1].target, "https://example.com/a b");
    // An external target keeps its raw text and resolves to no part.
    EXPECT_FALSE(rels.resolve(list[1]).has_value());
    EXPECT_EQ(package.readBytes("media/a b.png"), "PNG");
    // A newly added XML part is saved with an XML declaration as its first node.
    EXPECT_EQ(package.xml("word/header2.xml").first_child().type(), pugi::node_declaration);
}

TEST(PackageParts, ResolvesTargetsAgainstTheSourceFolder) {
    EXPECT_EQ(resolvePartName("word/document.xml", "media/image1.png"), "word/media/image1.png");
    EXPECT_EQ(resolvePartName("word/document.xml", "../customXml/item1.xml"),
              "customXml/item1.xml");
    // A leading slash starts from the package root, "." segments drop out and %20 is decoded.
    EXPECT_EQ(resolvePartName("word/document.xml", "/word/./header%201.xml"), "word/header 1.xml");
    // An empty source stands for the package root, whose relationships part is _rels/.rels.
    EXPECT_EQ(resolvePartName("", "word/document.xml"), "word/document.xml");
    // Two ".." from word/ would climb above the root, so there is no part name.
    EXPECT_FALSE(resolvePartName("word/document.xml", "../../x.xml").has_value());
    EXPECT_EQ(relsPartFor("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(relsPartFor(""), "_rels/.rels");
    EXPECT_EQ(relativeTarget("word/document.xml", "word/media/x.png"), "media/x.png");
    EXPECT_EQ(relativeTarget("word/charts/chart1.xml", "word/embeddings/a.xlsx"),
              "../embeddings/a.xlsx");
}

// Conforming producers store a part named "/word/my%20header.xml" as the zip item
// "word/my%20header.xml"; others store "word/my header.xml". A target names the same part
// either way, and a relationship to it is escaped once.
struct StoredName {
    // Name under which the part is stored in the ZIP.
    const char* entry;
    // Target text written in the main part's relationship.
    const char* target;
};

class EscapedEntryName : public ::testing::TestWithParam<StoredName> {};

TEST_P(EscapedEntryName, IsTheSamePartAsItsTarget) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    const std::string rel = std::string("<Relationship Id=\"rId9\" Type=\"") + headerType +
                            "\" Target=\"" + GetParam().target + "\"/>";
    testing::writePackage(
        path, testing::minimalDocx("<w:p/>", rel, {{GetParam().entry, "<w:hdr xmlns:w=\"x\"/>"}}));
    Package package(path);
    Relationships& rels = package.relationships(package.mainDocumentPart());
    // Whichever way the entry is stored, the target resolves to the stored entry name.
    EXPECT_EQ(rels.resolve(*rels.findById("rId9")), GetParam().entry);
    // The escaped part name with a leading slash finds the part in every row.
    EXPECT_TRUE(package.hasPart("/word/my%20h%C3%A9ader.xml"));
    EXPECT_STREQ(package.xml("/word/my%20h%C3%A9ader.xml").document_element().name(), "w:hdr");
    const std::string again = rels.add(headerType, GetParam().entry);
    // Adding a relationship to the stored name writes a target escaped once, even from an already
    // escaped entry.
    EXPECT_EQ(rels.findById(again)->target, "my%20h%C3%A9ader.xml");
    package.addPart("word/new part.xml", "<x/>");
    const auto names = package.partNames();
    // A part added with a space is listed under its escaped name.
    EXPECT_NE(std::find(names.begin(), names.end(), "word/new%20part.xml"), names.end());
}

INSTANTIATE_TEST_SUITE_P(
    Producers, EscapedEntryName,
    ::testing::Values(StoredName{"word/my%20h%C3%A9ader.xml", "my%20h%C3%A9ader.xml"},
                      StoredName{"word/my h\xC3\xA9"
                                 "ader.xml",
                                 "my%20h%C3%A9ader.xml"},
                      StoredName{"word/my%20h%C3%A9ader.xml", "/word/MY%20H%C3%A9ADER.xml"}),
    testing::rowNameBy([](const StoredName& row) { return row.target; }));

TEST(PackageParts, ReportsANotWellFormedPartByNameAndOffset) {
    TempDir dir;
    const std::string path = dir.file("broken.docx");
    // The end tag does not match the open w:p, so the main part cannot parse.
    testing::writePackage(path, testing::minimalDocx("<w:p></w:body>"));
    const Package package(path);
    try {
        package.xml("word/document.xml");
        FAIL();
    } catch (const Error& e) {
        // The reason names the part and gives an offset.
        EXPECT_NE(e.reason().find("word/document.xml is not well-formed XML (offset"),
                  std::string::npos)
            << e.reason();
    }
}

// Names another program could unpack outside its folder, or read as another entry.
TEST(PackageOpen, RefusesEntryNamesNoPartCanHave) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    // Each row adds one bad entry to an otherwise valid package and expects the reason to quote
    // it.
    for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
             {"../evil.xml", "climbs out of its folder with .."},
             {"word/../../evil.xml", "climbs out of its folder with .."},
             {"/etc/evil.xml", "starts with /"},
             {"word\\media\\evil.png", "holds a backslash"}}) {
        auto entries = testing::minimalDocx("<w:p/>");
        entries.emplace_back(name, "<x/>");
        // The same path is rewritten on each pass.
        testing::writePackage(path, entries);
        EXPECT_NE(reasonOf(path).find("its entry \"" + name + "\" " + reason), std::string::npos)
            << reasonOf(path);
    }
}

// Every parsed part is one tree without a document type: the parser would accept a fragment
// and keep an entity reference as literal text.
TEST(PackageParts, RefusesPartsThatAreNotOneTree) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    std::string deep;
    // Wraps 1001 levels of <a>, one more than the accepted depth.
    for (int i = 0; i < 1001; ++i) {
        deep = "<a>" + deep + "</a>";
    }
    for (const auto& [styles, reason] : std::vector<std::pair<std::string, std::string>>{
             {"<!DOCTYPE s [<!ENTITY e \"x\">]><s>&e;</s>", "document type declaration"},
             {"<s/><t/>", "more than one root element"},
             {"<s/>~", "text outside its root element"},
             {deep, "more than 1000 levels deep"},
             {deep.substr(3, deep.size() - 7), ""}}) {
        auto entries = testing::minimalDocx("<w:p/>");
        entries.emplace_back("word/styles.xml", styles);
        testing::writePackage(path, entries);
        const Package package(path);
        try {
            package.xml("word/styles.xml");
            // Only the accepted row may parse without throwing.
            EXPECT_EQ(reason, "");
        } catch (const Error& e) {
            // A refusal names the part and gives its row's reason.
            EXPECT_FALSE(reason.empty()) << e.reason();
            EXPECT_NE(e.reason().find("word/styles.xml"), std::string::npos) << e.reason();
            EXPECT_NE(e.reason().find(reason), std::string::npos) << e.reason();
        }
    }
}

} // namespace
} // namespace folioset::docx
