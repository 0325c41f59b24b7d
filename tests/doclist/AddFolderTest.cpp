#include "doclist/AddFolder.h"

#include "docx/Error.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace folioset::doclist {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A window told its answers beforehand; it records what the click asked of it.
class ScriptedWindow : public AddFolderWindow {
  public:
    std::string extensionAnswer = "doc";
    std::string folderAnswer;

    std::vector<std::string> prompts;
    std::vector<std::string> pickerTitles;
    std::vector<int> pointers;
    std::vector<std::string> list;
    int yields = 0;
    std::function<void()> onAdd;

    std::string InputBox(const std::string& prompt, const std::string& defaultAnswer) override {
        prompts.push_back(prompt + " [" + defaultAnswer + "]");
        return extensionAnswer;
    }
    std::string BrowseForFolder(const std::string& title) override {
        pickerTitles.push_back(title);
        return folderAnswer;
    }
    void setMousePointer(int pointer) override { pointers.push_back(pointer); }
    void AddDocumentToList(const std::string& path) override {
        list.push_back(path);
        if (onAdd) {
            onAdd();
        }
    }
    void yieldToEvents() override { ++yields; }
};

class AddFolderTest : public ::testing::Test {
  protected:
    // The chosen folder's own files, two subfolders a level apart, a hidden folder, and the
    // lock file an open document leaves behind.
    void SetUp() override {
        for (const char* name :
             {"b.docx", "a.doc", "~$lock.docx", "~a.doc", "notes.txt", ".hidden.doc", "sub1/c.docx",
              "sub1/deep/e.DOCX", "sub2/d.doc", ".git/x.doc", "sub2/.cache/y.doc"}) {
            touch(root_ / name);
        }
        window_.folderAnswer = root_.string();
    }

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    testing::TempDir dir_;
    fs::path root_ = dir_.path() / "docs";
    ScriptedWindow window_;
};

TEST_F(AddFolderTest, AddsTheFolderFirstThenLevelByLevelUnderTheHourglass) {
    AddFolderDocuments(window_);

    EXPECT_THAT(window_.prompts, ElementsAre("Enter file extension to load: [doc]"));
    EXPECT_THAT(window_.pickerTitles, ElementsAre("Please select folder to add:"));
    EXPECT_THAT(window_.list,
                ElementsAre(path(".hidden.doc"), path("a.doc"), path("b.docx"), path("sub1/c.docx"),
                            path("sub2/d.doc"), path("sub1/deep/e.DOCX")));
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
    EXPECT_GT(window_.yields, 0);
}

struct ExtensionCase {
    const char* name;
    std::string extension;
    std::vector<std::string> added;
};

void PrintTo(const ExtensionCase& row, std::ostream* os) {
    *os << row.name;
}

class AddFolderExtensionTest : public AddFolderTest,
                               public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(AddFolderExtensionTest, TheTypedExtensionMakesThePattern) {
    window_.extensionAnswer = GetParam().extension;
    AddFolderDocuments(window_);
    std::vector<std::string> expected;
    for (const std::string& relative : GetParam().added) {
        expected.push_back(path(relative));
    }
    EXPECT_EQ(window_.list, expected);
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AddFolderExtensionTest,
    ::testing::Values(
        ExtensionCase{"LongOnly", "docx", {"b.docx", "sub1/c.docx", "sub1/deep/e.DOCX"}},
        ExtensionCase{"UpperCase", "DOCX", {"b.docx", "sub1/c.docx", "sub1/deep/e.DOCX"}},
        ExtensionCase{
            "Wildcards",
            "do*",
            {".hidden.doc", "a.doc", "b.docx", "sub1/c.docx", "sub2/d.doc", "sub1/deep/e.DOCX"}},
        ExtensionCase{"Other", "txt", {"notes.txt"}},
        // No dot is taken off: the pattern becomes "*..doc".
        ExtensionCase{"WithADot", ".doc", {}}, ExtensionCase{"NoneExist", "pdf", {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct CancelCase {
    const char* name;
    std::string extension;
    std::string folder;
    bool pickerShown;
};

void PrintTo(const CancelCase& row, std::ostream* os) {
    *os << row.name;
}

class AddFolderCancelTest : public AddFolderTest,
                            public ::testing::WithParamInterface<CancelCase> {};

TEST_P(AddFolderCancelTest, AnEmptyAnswerStopsWithThePointerUntouched) {
    window_.extensionAnswer = GetParam().extension;
    window_.folderAnswer = GetParam().folder == "docs" ? root_.string() : GetParam().folder;
    AddFolderDocuments(window_);
    EXPECT_EQ(window_.pickerTitles.size(), GetParam().pickerShown ? 1U : 0U);
    EXPECT_THAT(window_.list, IsEmpty());
    EXPECT_THAT(window_.pointers, IsEmpty());
    EXPECT_EQ(window_.yields, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AddFolderCancelTest,
                         ::testing::Values(CancelCase{"ExtensionCancelled", "", "docs", false},
                                           CancelCase{"FolderCancelled", "doc", "", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AddFolderTest, RunningItTwiceListsEveryFileTwice) {
    AddFolderDocuments(window_);
    const std::vector<std::string> once = window_.list;
    AddFolderDocuments(window_);
    ASSERT_EQ(window_.list.size(), 2 * once.size());
    EXPECT_TRUE(std::equal(once.begin(), once.end(), window_.list.begin() + 6));
}

// Trailing separators are not doubled in what the walk adds.
TEST_F(AddFolderTest, AFolderGivenWithTrailingSeparatorsAddsPlainPaths) {
    for (const std::string& chosen : {root_.string() + "/", root_.string() + "//"}) {
        window_.list.clear();
        window_.folderAnswer = chosen;
        AddFolderDocuments(window_);
        ASSERT_EQ(window_.list.size(), 6U) << chosen;
        EXPECT_EQ(window_.list.front(), path(".hidden.doc"));
        EXPECT_EQ(window_.list.back(), path("sub1/deep/e.DOCX"));
    }
}

TEST_F(AddFolderTest, AMissingFolderFailsAndThePointerIsReset) {
    window_.folderAnswer = path("gone");
    try {
        AddFolderDocuments(window_);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), path("gone"));
        EXPECT_THAT(error.reason(), HasSubstr("does not exist"));
    }
    EXPECT_THAT(window_.list, IsEmpty());
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

// A folder that vanishes between the walk and its listing ends the click; what was added
// before stays in the list.
TEST_F(AddFolderTest, AFolderRemovedDuringTheAddingKeepsWhatWasAdded) {
    window_.onAdd = [this] { fs::remove_all(root_ / "sub2"); };
    try {
        AddFolderDocuments(window_);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), path("sub2"));
    }
    EXPECT_THAT(window_.list, ElementsAre(path(".hidden.doc"), path("a.doc"), path("b.docx"),
                                          path("sub1/c.docx")));
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

TEST(AddDocumentsInFolderTest, AnEmptyFolderIsRefusedRatherThanTakenForTheRoot) {
    std::vector<std::string> added;
    EXPECT_THROW(AddDocumentsInFolder("", "doc",
                                      [&added](const std::string& path) { added.push_back(path); }),
                 Error);
    EXPECT_THAT(added, IsEmpty());
}

} // namespace
} // namespace folioset::doclist
