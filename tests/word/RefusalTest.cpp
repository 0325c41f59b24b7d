#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "WordSteps.h"
#include "docx/Error.h"
#include "support/TestFiles.h"
#include "word/DocxApplication.h"

namespace folioset::word {
namespace {

namespace fs = std::filesystem;
namespace files = folioset::testing;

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

struct BadFile {
    const char* name;
    const char* reason;
};

class BadCorpusFile : public ::testing::TestWithParam<BadFile> {};

// Every file of corpus/bad is refused with its reason and keeps every byte.
TEST_P(BadCorpusFile, IsRefusedAndKeepsItsBytes) {
    const fs::path corpus = files::corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "no corpus";
    }
    files::TempDir dir;
    const std::string path = files::copyInto(corpus / "bad" / GetParam().name, dir.path());
    const std::string bytes = files::readFile(path);
    const std::string reason = refusal(path);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    EXPECT_EQ(files::readFile(path), bytes);
    EXPECT_EQ(files::folderListing(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BadCorpusFile,
    ::testing::Values(
        BadFile{"made__legacy-doc-renamed.docx", "Word 97-2003 document (.doc)"},
        BadFile{"made__no-content-types.docx", "[Content_Types].xml"},
        BadFile{"made__plain-text.docx", "not a ZIP package"},
        BadFile{"made__rtf-renamed.docx", "Rich Text Format"},
        BadFile{"made__spreadsheet-renamed.docx", "Excel workbook"},
        BadFile{"made__truncated-half.docx", "damaged or incomplete"},
        BadFile{"made__zero-byte.docx", "empty"},
        BadFile{"oxsdk__document with password.docx", "protected by a password"},
        BadFile{"pandoc__heading.rtf", "Rich Text Format"},
        BadFile{"poi__HeaderFooterUnicode.doc", "Word 97-2003 document (.doc)"},
        BadFile{"poi__MultipleBodyBug.docx", "more than one body"},
        BadFile{"poi__bug53475-password-is-pass.docx", "protected by a password"},
        BadFile{"poi__clusterfuzz-testcase-minimized-POIXWPFFuzzer-5569740188549120.docx",
                "damaged"},
        BadFile{"poi__clusterfuzz-testcase-minimized-POIXWPFFuzzer-6733884933668864.docx",
                "fails its checksum"},
        BadFile{"poi__cpansearch.perl.org_src_tobyink_acme-rundoc-0.001_word-lib_hello_world.docm",
                "Word 97-2003 document (.doc)"},
        BadFile{"poi__protected_agile.docx", "protected by a password"},
        BadFile{"poi__stress025.docx", "no Word main document"},
        BadFile{"poi__truncated62886.docx", "damaged or incomplete"},
        BadFile{"tika__testWORD_truncated.docx", "damaged or incomplete"}));

TEST(Refusal, CoversEveryFileInTheBadFolder) {
    const fs::path corpus = files::corpusDir();
    if (corpus.empty()) {
        GTEST_SKIP() << "no corpus";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(corpus / "bad"), fs::directory_iterator()), 19);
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
    if (access(path.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user can read a file without read permission";
    }
    EXPECT_NE(refusal(path).find("cannot be read"), std::string::npos);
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
