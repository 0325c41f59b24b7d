#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "WordSteps.h"
#include "core/Error.h"
#include "support/BadFiles.h"
#include "support/OrdinaryUser.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestPackages.h"
#include "word/DocxApplication.h"

namespace folioset::word {
namespace {

namespace fs = std::filesystem;
namespace files = folioset::testing;

// Runs AppendToHeader's members and returns what it was refused with, "<path>: <reason>", for
// a check that cannot look at the Error itself.
std::string refusedWith(const std::string& path) {
    DocxApplicationFactory factory;
    try {
        testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
    } catch (const Error& e) {
        return e.what();
    }
    return "(not refused)";
}

// Runs AppendToHeader's members and returns the one-sentence reason it was refused with.
std::string refusal(const std::string& path) {
    DocxApplicationFactory factory;
    try {
        testing::appendText(factory, path, wdSeekCurrentPageHeader, "x");
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.reason().find('\n'), std::string::npos);
        return e.reason();
    }
    return "(not refused)";
}

class BadCorpusFile : public ::testing::TestWithParam<files::BadFile> {};

// Every bad file is refused with its reason and keeps every byte.
TEST_P(BadCorpusFile, IsRefusedAndKeepsItsBytes) {
    files::TempDir dir;
    const std::string path =
        files::copyInto(files::documentPath("bad/" + GetParam().name), dir.path());
    const std::string bytes = files::readFile(path);
    const std::string reason = refusal(path);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    EXPECT_EQ(files::readFile(path), bytes);
    EXPECT_EQ(files::folderListing(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadCorpusFile, ::testing::ValuesIn(files::availableBadFiles()),
                         files::RowName());

// The table has a row for every file in the bad folders, so none goes untested.
TEST(Refusal, CoversEveryFileInTheBadFolders) {
    for (const fs::path& folder : {files::dataDir(), files::corpusDir()}) {
        if (folder.empty()) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder / "bad")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(std::any_of(files::badFiles().begin(), files::badFiles().end(),
                                    [&](const files::BadFile& row) { return row.name == name; }))
                << name;
        }
    }
}

class LocalRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        files::writePackage(path, files::minimalDocx("<w:p/><w:sectPr/>"));
        bytes = files::readFile(path);
    }

    void expectUntouched() {
        EXPECT_EQ(files::readFile(path), bytes);
        EXPECT_EQ(files::folderListing(dir.path()), std::vector<std::string>{"doc.docx"});
    }

    files::TempDir dir;
    std::string path = dir.file("doc.docx");
    std::string bytes;
};

TEST_F(LocalRefusal, MissingPathAndFolder) {
    EXPECT_EQ(refusal(dir.file("nothing.docx")), "the file does not exist");
    EXPECT_EQ(refusal(dir.path().string()), "this is a folder, not a document");
}

TEST_F(LocalRefusal, UnreadableFile) {
    chmod(path.c_str(), 0);
    files::handToOrdinaryUser(dir.path());
    const std::string refused = files::asOrdinaryUser([this] { return refusedWith(path); });
    EXPECT_TRUE(refused.starts_with(path + ": ")) << refused;
    EXPECT_NE(refused.find("cannot be read"), std::string::npos) << refused;
    EXPECT_EQ(refused.find('\n'), std::string::npos) << refused;
    chmod(path.c_str(), 0644);
    expectUntouched();
}

TEST_F(LocalRefusal, ReadOnlyFile) {
    chmod(path.c_str(), 0444);
    EXPECT_EQ(refusal(path), "the file is read-only; allow writing to it and try again");
    expectUntouched();
}

TEST_F(LocalRefusal, FileInAReadOnlyFolder) {
    chmod(dir.path().c_str(), 0555);
    EXPECT_NE(refusal(path).find("folder that holds the file is read-only"), std::string::npos);
    chmod(dir.path().c_str(), 0755);
    expectUntouched();
}

} // namespace
} // namespace folioset::word
