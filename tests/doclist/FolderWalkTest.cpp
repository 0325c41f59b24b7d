#include "doclist/FolderWalk.h"

#include "core/Error.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace folioset::doclist {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

std::vector<std::string> namesOf(const NameList& list) {
    std::vector<std::string> names;
    for (int index = 1; index <= list.UBound(); ++index) {
        names.push_back(list(index));
    }
    return names;
}

class FolderWalkTest : public ::testing::Test {
  protected:
    // The folder's path as the walk writes it, with the trailing separator.
    std::string entry(const std::string& relative = "") const {
        return root_.string() + "/" + (relative.empty() ? "" : relative + "/");
    }

    void makeFolders(std::initializer_list<const char*> relatives) const {
        for (const char* relative : relatives) {
            fs::create_directories(root_ / relative);
        }
    }

    testing::TempDir dir_;
    fs::path root_ = dir_.path() / "root";
};

TEST_F(FolderWalkTest, CollectsLevelByLevelGroupedByParentInNameOrder) {
    makeFolders({"b/x", "a/z", "a/y/deep", "B", "_", ".hidden/inner", "a/.git"});
    touch(root_ / "file.doc");
    touch(root_ / "a" / "y" / "deep" / "notes.doc");

    std::vector<std::string> collection{entry()};
    CollectSubfolders(collection, true);

    // Byte order: "B" < "_" < "a" < "b".
    EXPECT_THAT(collection,
                ElementsAre(entry(), entry("B"), entry("_"), entry("a"), entry("b"), entry("a/y"),
                            entry("a/z"), entry("b/x"), entry("a/y/deep")));
}

TEST_F(FolderWalkTest, WithoutRecursionOnlyTheChildrenAreCollected) {
    makeFolders({"b/x", "a/z"});
    std::vector<std::string> collection{entry()};
    CollectSubfolders(collection, false);
    EXPECT_THAT(collection, ElementsAre(entry(), entry("a"), entry("b")));
}

// The entries passed in keep their order; each one's children follow as a group.
TEST_F(FolderWalkTest, ChildrenFollowTheOrderOfTheEntriesPassedIn) {
    makeFolders({"b/x2", "b/x1", "a/y"});
    std::vector<std::string> collection{entry("b"), entry("a")};
    CollectSubfolders(collection, true);
    EXPECT_THAT(collection,
                ElementsAre(entry("b"), entry("a"), entry("b/x1"), entry("b/x2"), entry("a/y")));
}

// A link back up must not send the walk round for ever, and a folder reached twice is
// searched once; a link to a folder elsewhere is followed, a broken one is no folder.
TEST_F(FolderWalkTest, SymbolicLinksToFoldersAreFollowedOnce) {
    makeFolders({"a/inner", "b"});
    fs::create_directories(dir_.path() / "elsewhere" / "sub");
    fs::create_directory_symlink(root_, root_ / "a" / "up");
    fs::create_directory_symlink(root_ / "a", root_ / "b" / "again");
    fs::create_directory_symlink(dir_.path() / "elsewhere", root_ / "b" / "outside");
    fs::create_symlink(dir_.path() / "gone", root_ / "b" / "broken");

    std::vector<std::string> collection{entry()};
    CollectSubfolders(collection, true);

    EXPECT_THAT(collection, ElementsAre(entry(), entry("a"), entry("b"), entry("a/inner"),
                                        entry("b/outside"), entry("b/outside/sub")));
}

// The window keeps handling events: once after each folder's listing starts, once per
// listed entry, once per folder handed back.
TEST_F(FolderWalkTest, YieldsAtEveryStepOfTheSubfolderWalk) {
    makeFolders({"a", "b", ".hidden"});
    touch(root_ / "file.doc");
    int yields = 0;
    std::vector<std::string> collection{entry()};
    CollectSubfolders(collection, true, [&yields] { ++yields; });
    // Three listings, the three entries that are not hidden, the two folders handed back.
    EXPECT_EQ(yields, 3 + 3 + 2);
}

TEST_F(FolderWalkTest, AFolderRemovedDuringTheWalkEndsItAndTheCollectionStaysAsItWas) {
    makeFolders({"a", "b", "c"});
    std::vector<std::string> collection{entry()};
    bool removed = false;
    try {
        CollectSubfolders(collection, true, [&] {
            if (!removed) {
                fs::remove(root_ / "b");
                removed = true;
            }
        });
        FAIL() << "the walk went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), (root_ / "b").string());
        EXPECT_EQ(error.reason(),
                  "this folder does not exist, or it was removed while it was searched.");
    }
    EXPECT_THAT(collection, ElementsAre(entry()));
}

// With a place to note them, the walk passes by a folder it cannot list and an entry gone since
// the listing (as under /proc), and goes on with the rest.
TEST_F(FolderWalkTest, WithSkippedNotedTheWalkGoesOnPastFailures) {
    makeFolders({"a/inner", "b", "c/deep"});
    std::vector<std::string> collection{entry("a"), entry("gone"), entry()};
    SkippedFolders skipped;
    bool removed = false;
    CollectSubfolders(
        collection, true,
        [&] {
            if (!removed) {
                fs::remove(root_ / "b");
                removed = true;
            }
        },
        &skipped);
    EXPECT_THAT(collection, ElementsAre(entry("a"), entry("gone"), entry(), entry("a/inner"),
                                        entry("c"), entry("c/deep")));
    EXPECT_THAT(skipped, ElementsAre(SkippedFolder{(root_ / "gone").string(),
                                                   "this folder does not exist, or it was "
                                                   "removed while it was searched."}));

    EXPECT_EQ(ListFilesInFolder((root_ / "gone").string(), "*.doc", &skipped).UBound(), 0);
    EXPECT_EQ(skipped.size(), 2U);
}

struct FolderErrorCase {
    const char* name;
    // Relative to the test's root; "file.doc" is a file there.
    std::string folder;
    std::string reason;
};

void PrintTo(const FolderErrorCase& row, std::ostream* os) {
    *os << row.name;
}

class FolderWalkErrorTest : public FolderWalkTest,
                            public ::testing::WithParamInterface<FolderErrorCase> {
  protected:
    void SetUp() override { touch(root_ / "file.doc"); }
    std::string folder() const { return (root_ / GetParam().folder).string(); }
};

TEST_P(FolderWalkErrorTest, TheSubfolderWalkNamesTheFolderAndTheReason) {
    std::vector<std::string> collection{folder() + "/"};
    try {
        CollectSubfolders(collection, true);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), folder());
        EXPECT_EQ(error.reason(), GetParam().reason);
    }
}

TEST_P(FolderWalkErrorTest, TheFileListingNamesTheFolderAndTheReason) {
    try {
        ListFilesInFolder(folder(), "*.doc");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), folder());
        EXPECT_EQ(error.reason(), GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FolderWalkErrorTest,
    ::testing::Values(FolderErrorCase{"Missing", "missing",
                                      "this folder does not exist, or it was removed while it "
                                      "was searched."},
                      FolderErrorCase{"AFile", "file.doc", "this is not a folder."}),
    [](const auto& row) { return std::string(row.param.name); });

// Permissions do not stop root, so this one walks as an ordinary user.
TEST_F(FolderWalkTest, AFolderThatCannotBeReadEndsTheWalk) {
    makeFolders({"a", "locked"});
    fs::permissions(root_ / "locked", fs::perms::none);
    testing::handToOrdinaryUser(dir_.path());
    const std::string walked = testing::asOrdinaryUser([this] {
        std::vector<std::string> collection{entry()};
        try {
            CollectSubfolders(collection, true);
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    });
    EXPECT_EQ(walked, (root_ / "locked").string() + ": permission to read this folder is denied.");
    fs::permissions(root_ / "locked", fs::perms::owner_all);
}

// The root needs no separator added: no path may come out with a doubled one.
TEST(FolderWalkRootTest, TheRootGetsNoDoubledSeparator) {
    std::vector<std::string> collection{"/"};
    CollectSubfolders(collection, false);
    ASSERT_GT(collection.size(), 1U);
    for (const std::string& folder : collection) {
        EXPECT_TRUE(folder.starts_with('/') && folder.ends_with('/')) << folder;
        EXPECT_THAT(folder, ::testing::Not(HasSubstr("//"))) << folder;
    }
}

// The root's entry "/" loses its last character before its files are listed, as every
// entry does; the empty folder that leaves is the root again, so its files come out as "/name".
TEST(FolderWalkRootTest, AnEmptyFolderListsTheRoot) {
    EXPECT_EQ(namesOf(ListFilesInFolder("", "*")), namesOf(ListFilesInFolder("/", "*")));
}

TEST_F(FolderWalkTest, ListsMatchingFilesOnlyHiddenOnesIncludedInNameOrder) {
    for (const char* name : {"b.doc", "B.DOC", "a.docx", ".hidden.doc", "~$a.docx", "notes.txt",
                             "report.doc.bak", "_x.doc"}) {
        touch(root_ / name);
    }
    makeFolders({"folder.doc", ".git"});
    touch(root_ / ".git" / "inside.doc");

    const NameList names = ListFilesInFolder(root_.string(), "*.doc");

    EXPECT_THAT(namesOf(names),
                ElementsAre(".hidden.doc", "B.DOC", "_x.doc", "a.docx", "b.doc", "~$a.docx"));
    EXPECT_EQ(names.UBound(), 6);
    EXPECT_EQ(names(1), ".hidden.doc");
    EXPECT_EQ(names(6), "~$a.docx");
    EXPECT_EQ(namesOf(ListFilesInFolder(root_.string() + "/", "*.doc")), namesOf(names));
}

// Opening a FIFO would wait for ever, and a link that leads nowhere is no document.
TEST_F(FolderWalkTest, OnlyRegularFilesAreListedLinksToThemIncluded) {
    touch(root_ / "real.doc");
    touch(dir_.path() / "elsewhere.doc");
    fs::create_symlink(dir_.path() / "elsewhere.doc", root_ / "link.doc");
    fs::create_symlink(dir_.path() / "gone.doc", root_ / "broken.doc");
    ASSERT_EQ(mkfifo((root_ / "pipe.doc").c_str(), 0600), 0);

    EXPECT_THAT(namesOf(ListFilesInFolder(root_.string(), "*.doc")),
                ElementsAre("link.doc", "real.doc"));
}

// The walk's own listings stand in for reading each folder again, links and special files
// judged the same way; a file that appears after the walk is not seen, as with any listing.
TEST_F(FolderWalkTest, TheWalksListingsGiveTheFilesAFreshListingGives) {
    touch(root_ / "real.doc");
    touch(root_ / "sub" / "inner.doc");
    touch(dir_.path() / "elsewhere.doc");
    fs::create_symlink(dir_.path() / "elsewhere.doc", root_ / "link.doc");
    fs::create_symlink(dir_.path() / "gone.doc", root_ / "broken.doc");
    fs::create_directory_symlink(root_ / "sub", root_ / "sublink.doc");
    ASSERT_EQ(mkfifo((root_ / "pipe.doc").c_str(), 0600), 0);

    FolderListings listings;
    std::vector<std::string> collection{entry()};
    CollectSubfolders(collection, true, {}, nullptr, &listings);
    ASSERT_THAT(collection, ElementsAre(entry(), entry("sub")));
    touch(root_ / "late.doc");
    EXPECT_THAT(namesOf(ListFilesInFolder(root_.string(), "*.doc", nullptr, &listings)),
                ElementsAre("link.doc", "real.doc"));
    EXPECT_THAT(namesOf(ListFilesInFolder((root_ / "sub").string(), "*.doc", nullptr, &listings)),
                ElementsAre("inner.doc"));
    // Each listing is handed out once; the next call reads the folder anew.
    EXPECT_THAT(namesOf(ListFilesInFolder(root_.string(), "*.doc", nullptr, &listings)),
                ElementsAre("late.doc", "link.doc", "real.doc"));
}

TEST_F(FolderWalkTest, NothingMatchingGivesUpperBoundZero) {
    touch(root_ / "a.txt");
    const NameList names = ListFilesInFolder(root_.string(), "*.doc");
    EXPECT_EQ(names.UBound(), 0);
    EXPECT_THAT(namesOf(names), IsEmpty());
}

// Past the first room of 100 and two more rooms of 50, no name is lost or moved.
TEST_F(FolderWalkTest, ListsManyFilesInOrder) {
    std::vector<std::string> expected;
    for (int i = 0; i < 230; ++i) {
        std::ostringstream name;
        name << "doc" << std::setw(3) << std::setfill('0') << i << ".doc";
        expected.push_back(name.str());
        touch(root_ / name.str());
    }
    const NameList names = ListFilesInFolder(root_.string(), "*.doc");
    EXPECT_EQ(names.UBound(), 230);
    EXPECT_THAT(namesOf(names), ElementsAreArray(expected));
}

// A pattern is matched against names only, so a separator in it finds nothing anywhere.
TEST_F(FolderWalkTest, APatternNeverReachesIntoAnotherFolder) {
    touch(root_ / "a" / "b.doc");
    touch(root_ / "c.doc");
    EXPECT_EQ(ListFilesInFolder((root_ / "a").string(), "*./../c.doc").UBound(), 0);
}

} // namespace
} // namespace folioset::doclist
