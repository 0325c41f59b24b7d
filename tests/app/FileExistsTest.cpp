/*
 * Checks that FileExists answers true or false for awkward paths instead of throwing. Each Case
 * builds what it needs in a fresh temporary folder through make, which returns the path to ask
 * about, and the parameterised test compares FileExists on it with the expected answer.
 */
#include "app/FileExists.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace folioset::app {
namespace {

namespace fs = std::filesystem;

// name must be unique and a valid test name, because caseName turns it into the suffix of each
// test's name.
struct Case {
    const char* name;
    // Makes what the case needs inside `folder` and returns the path to ask about.
    std::function<std::string(const fs::path& folder)> make;
    bool exists;
};

// Writes one byte so the file is not empty, and returns the path so cases can build a link or a
// child path from it.
fs::path touch(const fs::path& path) {
    std::ofstream(path) << "x";
    return path;
}

class FileExistsTest : public ::testing::TestWithParam<Case> {};

TEST_P(FileExistsTest, AnswersWithoutThrowing) {
    const testing::TempDir folder;
    const std::string path = GetParam().make(folder.path());
    EXPECT_EQ(FileExists(path), GetParam().exists) << path;
}

std::string caseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

// Folders count as existing, also with a trailing separator, and so do empty files and links to
// files. A dangling link, a file used as a folder, a NUL inside and an over-long name all count as
// missing.
const Case kCases[] = {
    {"File", [](const fs::path& at) { return touch(at / "a.docx").string(); }, true},
    {"Folder", [](const fs::path& at) { return at.string(); }, true},
    {"FolderWithTrailingSeparator", [](const fs::path& at) { return at.string() + "/"; }, true},
    {"EmptyFile",
     [](const fs::path& at) {
         // The temporary stream closes at once, leaving a file of zero bytes.
         std::ofstream(at / "empty.docx");
         return (at / "empty.docx").string();
     },
     true},
    {"Missing", [](const fs::path& at) { return (at / "missing.docx").string(); }, false},
    {"MissingFolderOnTheWay",
     [](const fs::path& at) { return (at / "no" / "such" / "a.docx").string(); }, false},
    {"FileUsedAsFolder",
     [](const fs::path& at) { return (touch(at / "a.docx") / "child").string(); }, false},
    {"Empty", [](const fs::path&) { return std::string(); }, false},
    // The part before the NUL exists; the path as given does not.
    {"NulInside",
     [](const fs::path& at) { return touch(at / "a.docx").string() + std::string(1, '\0') + "b"; },
     false},
    {"NameTooLong", [](const fs::path& at) { return (at / std::string(300, 'n')).string(); },
     false},
    {"DanglingLink",
     [](const fs::path& at) {
         // create_symlink does not need its target to exist, so this link points at nothing.
         fs::create_symlink(at / "gone.docx", at / "link.docx");
         return (at / "link.docx").string();
     },
     false},
    {"LinkToFile",
     [](const fs::path& at) {
         fs::create_symlink(touch(at / "a.docx"), at / "link.docx");
         return (at / "link.docx").string();
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Paths, FileExistsTest, ::testing::ValuesIn(kCases), caseName);

} // namespace
} // namespace folioset::app
