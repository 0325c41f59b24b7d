/*
 * Tests the add-folder command against a window double whose answers are set beforehand. The
 * command asks for an extension first, then for a folder, and an empty answer to either stops it
 * before anything else happens. Once both answers are given, it sets the pointer to 11. It then
 * walks the folder level by level, adding each matching file through AddDocumentToList and
 * yielding to events along the way. It sets the pointer back to 0, even when the walk throws.
 * Folders the walk cannot search come back as a list, which describeSkippedFolders turns into one
 * message. AddDocumentsInFolder is the same walk without the window.
 */
#include "doclist/AddFolder.h"

#include "core/Error.h"
#include "support/OrdinaryUser.h"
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

// Makes any missing parent folders, then writes a one-byte file, so every name given here exists
// as a regular file.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A window told its answers beforehand; it records what the click asked of it.
class ScriptedWindow : public AddFolderWindow {
  public:
    // The default answer; with doc, both .doc and .docx files are added, whatever the case of
    // their names.
    std::string extensionAnswer = "doc";
    std::string folderAnswer;

    // Each prompt is recorded with its default answer in brackets, so a test checks the offered
    // default as well as the wording.
    std::vector<std::string> prompts;
    std::vector<std::string> pickerTitles;
    std::vector<int> pointers;
    std::vector<std::string> list;
    int yields = 0;
    // Runs after every addition, so a test can change the folders in the middle of a walk.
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
        // Six of these are added with the answer doc. The rest are the lock and tilde files, a
        // text file, and matches inside the hidden folders .git and sub2/.cache.
        for (const char* name :
             {"b.docx", "a.doc", "~$lock.docx", "~a.doc", "notes.txt", ".hidden.doc", "sub1/c.docx",
              "sub1/deep/e.DOCX", "sub2/d.doc", ".git/x.doc", "sub2/.cache/y.doc"}) {
            touch(root_ / name);
        }
        // Every test answers the folder question with this folder unless it sets another.
        window_.folderAnswer = root_.string();
    }

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    testing::TempDir dir_;
    // Declared after dir_, so dir_ already exists when this path is built from it.
    fs::path root_ = dir_.path() / "docs";
    ScriptedWindow window_;
};

TEST_F(AddFolderTest, AddsTheFolderFirstThenLevelByLevelUnderTheHourglass) {
    AddFolderDocuments(window_);

    EXPECT_THAT(window_.prompts, ElementsAre("Enter file extension to load: [doc]"));
    EXPECT_THAT(window_.pickerTitles, ElementsAre("Please select folder to add:"));
    // The chosen folder's files come first in byte order (.hidden.doc, a.doc, b.docx), then the
    // files of sub1 and sub2, then sub1/deep. ~$lock.docx, ~a.doc and files under hidden folders
    // are left out even though they match.
    EXPECT_THAT(window_.list,
                ElementsAre(path(".hidden.doc"), path("a.doc"), path("b.docx"), path("sub1/c.docx"),
                            path("sub2/d.doc"), path("sub1/deep/e.DOCX")));
    // 11 is set before the walk and 0 after it.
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
    // The typed extension becomes the pattern star, dot, extension. The rows show that matching
    // ignores case and that the tilde files stay out whatever is typed.
    window_.extensionAnswer = GetParam().extension;
    AddFolderDocuments(window_);
    std::vector<std::string> expected;
    for (const std::string& relative : GetParam().added) {
        expected.push_back(path(relative));
    }
    EXPECT_EQ(window_.list, expected);
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

// The two rows that add nothing still set and reset the pointer, since the test checks that for
// every row.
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
    // A row's folder docs stands for the test's root, so only FolderCancelled answers the picker
    // with an empty string.
    window_.folderAnswer = GetParam().folder == "docs" ? root_.string() : GetParam().folder;
    AddFolderDocuments(window_);
    // An empty extension stops the command before the picker appears, and an empty folder stops it
    // right after. Either way the pointer, the list and the event loop are left untouched.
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
    // Nothing is remembered between runs: the second run adds the same six paths after the first
    // six, starting at index 6.
    const std::vector<std::string> once = window_.list;
    AddFolderDocuments(window_);
    ASSERT_EQ(window_.list.size(), 2 * once.size());
    EXPECT_TRUE(std::equal(once.begin(), once.end(), window_.list.begin() + 6));
}

// Trailing separators are not doubled in what the walk adds.
TEST_F(AddFolderTest, AFolderGivenWithTrailingSeparatorsAddsPlainPaths) {
    // One and two trailing slashes must both give the same six paths, with the first and last
    // written with single separators.
    for (const std::string& chosen : {root_.string() + "/", root_.string() + "//"}) {
        // Cleared for each answer, so the six are counted per answer and not in total.
        window_.list.clear();
        window_.folderAnswer = chosen;
        AddFolderDocuments(window_);
        ASSERT_EQ(window_.list.size(), 6U) << chosen;
        EXPECT_EQ(window_.list.front(), path(".hidden.doc"));
        EXPECT_EQ(window_.list.back(), path("sub1/deep/e.DOCX"));
    }
}

TEST_F(AddFolderTest, AMissingFolderFailsAndThePointerIsReset) {
    // A folder under the root that was never made.
    window_.folderAnswer = path("gone");
    try {
        AddFolderDocuments(window_);
        // Reaching this line means a missing folder was accepted without an error.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), path("gone"));
        EXPECT_THAT(error.reason(), HasSubstr("does not exist"));
    }
    // The failure comes before any file is added, yet the pointer is still set back to 0.
    EXPECT_THAT(window_.list, IsEmpty());
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

// A folder that vanishes between the walk and its listing is passed by and named; the others
// are all added, deeper levels too.
TEST_F(AddFolderTest, AFolderRemovedDuringTheAddingIsSkippedAndNamed) {
    // The first addition is the root's .hidden.doc, so sub2 is gone before its level is listed.
    // Later calls remove nothing, and std::filesystem::remove_all returns 0 for a path that does
    // not exist.
    window_.onAdd = [this] { fs::remove_all(root_ / "sub2"); };
    const SkippedFolders skipped = AddFolderDocuments(window_);
    EXPECT_THAT(skipped,
                ElementsAre(SkippedFolder{path("sub2"), "this folder does not exist, or it was "
                                                        "removed while it was searched."}));
    // sub2/d.doc is missing, but sub1/deep, a level further down, is still added.
    EXPECT_THAT(window_.list, ElementsAre(path(".hidden.doc"), path("a.doc"), path("b.docx"),
                                          path("sub1/c.docx"), path("sub1/deep/e.DOCX")));
    EXPECT_THAT(window_.pointers, ElementsAre(11, 0));
}

// What an ordinary user's walk gives, as lines: "added PATH" and "skipped PATH: REASON". The
// tests run as root in CI, where permissions stop nothing.
std::string walkAsOrdinaryUser(const std::string& folder) {
    // Added lines come first, in walk order, then the skipped folders. If the walk throws, there
    // is a single error line instead.
    const auto walk = [&folder] {
        std::string lines;
        try {
            const SkippedFolders skipped =
                AddDocumentsInFolder(folder, "doc", [&lines](const std::string& path) {
                    lines += "added " + path + "\n";
                });
            for (const SkippedFolder& at : skipped) {
                lines += "skipped " + at.path + ": " + at.reason + "\n";
            }
        } catch (const Error& error) {
            lines += std::string("error ") + error.what() + "\n";
        }
        return lines;
    };
    return testing::asOrdinaryUser(walk);
}

// A folder closed to the user, or open for listing but not for entering, costs only its own
// documents; the chosen folder closed is an error.
TEST(AddDocumentsInFolderTest, ClosedSubfoldersAreSkippedAndNamedTheRestIsAdded) {
    testing::TempDir dir;
    const fs::path root = dir.path() / "T";
    for (const char* name :
         {"a.doc", "locked/hidden.doc", "open/c.doc", "unenterable/d.doc", "z/deeper/e.doc"}) {
        touch(root / name);
    }
    // The ordinary user must be able to pass through the temporary folder, the folders meant to be
    // searched, and reach their documents.
    fs::permissions(dir.path(), fs::perms::all);
    for (const fs::path& folder : {root, root / "open", root / "z", root / "z" / "deeper"}) {
        fs::permissions(folder, fs::perms::all);
    }
    for (const char* file : {"a.doc", "open/c.doc", "z/deeper/e.doc"}) {
        fs::permissions(root / file, fs::perms::all);
    }
    // With no permissions, the folder can be neither listed nor entered.
    fs::permissions(root / "locked", fs::perms::none);
    // Read without execute: the folder's names can be listed, but its entries cannot be reached.
    fs::permissions(root / "unenterable",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const std::string r = root.string();
    // z/deeper, two levels down, is still added, and both closed folders are given the same
    // reason.
    EXPECT_EQ(walkAsOrdinaryUser(r),
              "added " + r + "/a.doc\nadded " + r + "/open/c.doc\nadded " + r +
                  "/z/deeper/e.doc\nskipped " + r +
                  "/locked: permission to read this folder is denied.\nskipped " + r +
                  "/unenterable: permission to read this folder is denied.\n");
    // When the chosen folder itself is closed, the walk gives one error line and adds nothing.
    EXPECT_EQ(walkAsOrdinaryUser(r + "/locked"),
              "error " + r + "/locked: permission to read this folder is denied.\n");
}

TEST(AddFolderMessageTest, NamesEverySkippedFolderInOneMessage) {
    SkippedFolders twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back({"/T/f" + std::to_string(i), "permission to read this folder is denied."});
    }
    const std::string many = describeSkippedFolders(twelve);
    // Only f1 to f10 are named; f11 is not, and the last lines count the 12 - 10 = 2 folders left
    // unnamed.
    EXPECT_THAT(many, ::testing::StartsWith("These 12 folders could not be searched, so their "
                                            "documents were not added:\n/T/f1: permission"));
    EXPECT_THAT(many, HasSubstr("/T/f10: permission"));
    EXPECT_THAT(many, ::testing::Not(HasSubstr("/T/f11")));
    EXPECT_THAT(many, ::testing::EndsWith("\nAnd 2 more folders.\nThe documents of every other "
                                          "folder were added."));
    // A single folder gets the singular wording and no count.
    EXPECT_EQ(describeSkippedFolders({{"/T/locked", "permission to read this folder is denied."}}),
              "This folder could not be searched, so its documents were not added:\n/T/locked: "
              "permission to read this folder is denied.\nThe documents of every other folder "
              "were added.");
}

TEST(AddDocumentsInFolderTest, AnEmptyFolderIsRefusedRatherThanTakenForTheRoot) {
    std::vector<std::string> added;
    // An empty folder throws, whereas ListFilesInFolder reads an empty folder as the root.
    EXPECT_THROW(AddDocumentsInFolder("", "doc",
                                      [&added](const std::string& path) { added.push_back(path); }),
                 Error);
    EXPECT_THAT(added, IsEmpty());
}

} // namespace
} // namespace folioset::doclist
