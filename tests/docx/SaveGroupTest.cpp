#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/Package.h"
#include "docx/SaveGroup.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

// Saves of several documents made durable together: nothing is in place before the commit,
// everything after it, in the order of the saves; a failure is that document's alone, or stops
// the documents after it; a pending document that is read again is read as saved.

namespace folioset::docx {
namespace {

namespace fs = std::filesystem;
using folioset::testing::TempDir;

class SaveGroupTest : public ::testing::Test {
  protected:
    std::string document(const std::string& name) {
        const fs::path path = dir_.path() / name;
        fs::create_directories(path.parent_path());
        testing::writePackage(path.string(), testing::minimalDocx("<w:p/>"));
        return path.string();
    }

    static void saveWithPart(SaveGroup& group, int tag, const std::string& path,
                             const std::string& bytes) {
        group.document(tag);
        Package package(path);
        package.addPart("word/extra.bin", bytes);
        package.save();
    }

    // Documents a.docx, b.docx ... below `folder`.
    std::vector<std::string> documents(const std::string& folder, int count) {
        std::vector<std::string> paths;
        for (char name = 'a'; name < 'a' + count; ++name) {
            paths.push_back(document(folder + "/" + name + ".docx"));
        }
        return paths;
    }

    // The same save, written on the group's own thread.
    static void saveLaterWithPart(SaveGroup& group, int tag, const std::string& path,
                                  const std::string& bytes) {
        group.document(tag);
        auto package = std::make_shared<Package>(path);
        package->addPart("word/extra.bin", bytes);
        group.addLater(path, [package, path] { return package->writeReplacement(path); });
    }

    // Every file under the test's folder, temporary files included, by path below it.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), dir_.path()).string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool hasExtra(const std::string& path) const { return Package(path).hasPart("word/extra.bin"); }

    // Another program rewrites `path` in place: same bytes, later times.
    static void touchedByAnotherProgram(const std::string& path) {
        const std::string bytes = testing::readFile(path);
        usleep(20000);
        testing::writeFile(path, bytes);
    }

    TempDir dir_;
};

TEST_F(SaveGroupTest, NothingIsInPlaceBeforeTheCommitAndEverythingAfter) {
    const std::vector<std::string> paths{document("one/a.docx"), document("two/b.docx"),
                                         document("one/c.docx")};
    std::vector<std::string> before;
    for (const auto& path : paths) {
        before.push_back(testing::readFile(path));
    }
    {
        SaveGroup group(false);
        for (int i = 0; i < 3; ++i) {
            saveWithPart(group, i + 1, paths[static_cast<size_t>(i)], "x");
        }
        EXPECT_EQ(group.pending(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(testing::readFile(paths[static_cast<size_t>(i)]),
                      before[static_cast<size_t>(i)]);
        }
        // The new contents have no name until they are put in place, so nothing is left
        // beside the documents whatever ends the process, a kill included.
        EXPECT_EQ(files().size(), 3u);
        EXPECT_TRUE(group.commit().empty());
    }
    for (const auto& path : paths) {
        EXPECT_TRUE(hasExtra(path)) << path;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"one/a.docx", "one/c.docx", "two/b.docx"}));
}

TEST_F(SaveGroupTest, ADroppedGroupLeavesEveryDocumentAsItWas) {
    const std::string a = document("a.docx");
    const std::string before = testing::readFile(a);
    {
        SaveGroup group(false);
        saveWithPart(group, 1, a, "x");
    }
    EXPECT_EQ(testing::readFile(a), before);
    EXPECT_EQ(files(), std::vector<std::string>{"a.docx"});
    EXPECT_EQ(SaveGroup::current(), nullptr);
}

// Only the thread that made the group saves into it: a thread that reads a document ahead of
// its turn sees no group, so it never touches one that may be going while it reads.
TEST_F(SaveGroupTest, OnlyTheThreadThatMadeTheGroupSeesIt) {
    SaveGroup group(false);
    EXPECT_EQ(SaveGroup::current(), &group);
    const SaveGroup* seen = &group;
    std::thread([&seen] { seen = SaveGroup::current(); }).join();
    EXPECT_EQ(seen, nullptr);
}

// The document changed by another program fails with its reason; with stopAtFailure the ones
// saved after it stay as they were, otherwise they are saved.
TEST_F(SaveGroupTest, AFailedCommitFailsThatDocumentAndStopsOnlyWhenAsked) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop at failure" : "keep going");
        const std::vector<std::string> paths = documents(stop ? "stop" : "go", 3);
        const std::string& a = paths[0];
        const std::string& b = paths[1];
        const std::string& c = paths[2];
        const std::string cBefore = testing::readFile(c);
        std::map<int, SaveFailure> failures;
        {
            SaveGroup group(stop);
            saveWithPart(group, 1, a, "x");
            saveWithPart(group, 2, b, "x");
            saveWithPart(group, 3, c, "x");
            touchedByAnotherProgram(b);
            failures = group.commit();
        }
        ASSERT_EQ(failures.size(), 1u);
        ASSERT_TRUE(failures.contains(2));
        EXPECT_EQ(failures.at(2).error.path(), b);
        EXPECT_NE(failures.at(2).error.reason().find("another program changed the document"),
                  std::string::npos);
        EXPECT_FALSE(failures.at(2).partlySaved);
        EXPECT_TRUE(hasExtra(a));
        EXPECT_FALSE(hasExtra(b));
        if (stop) {
            EXPECT_EQ(testing::readFile(c), cBefore);
        } else {
            EXPECT_TRUE(hasExtra(c));
        }
    }
    for (const auto& name : files()) {
        EXPECT_EQ(name.find("~folioset-"), std::string::npos) << name;
    }
}

// Saves written on the group's thread are put in place in the order of the calls, among the
// saves made on the caller's thread, and a write that fails is its document's failure: it
// stops the documents after it, or only itself.
TEST_F(SaveGroupTest, SavesWrittenOnItsThreadKeepTheirPlaceAndTheirFailures) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop at failure" : "keep going");
        const std::vector<std::string> paths = documents(stop ? "stop" : "go", 4);
        const std::string& a = paths[0];
        const std::string& b = paths[1];
        const std::string& c = paths[2];
        const std::string& d = paths[3];
        const std::string bBefore = testing::readFile(b);
        const std::string cBefore = testing::readFile(c);
        const std::string dBefore = testing::readFile(d);
        std::map<int, SaveFailure> failures;
        {
            SaveGroup group(stop);
            saveLaterWithPart(group, 1, a, "x");
            group.document(2);
            group.addLater(b, [b]() -> PendingReplace { throw Error(b, "the disk is full"); });
            saveLaterWithPart(group, 3, c, "x");
            saveWithPart(group, 4, d, "x");
            failures = group.commit();
        }
        ASSERT_EQ(failures.size(), 1u);
        ASSERT_TRUE(failures.contains(2));
        EXPECT_EQ(failures.at(2).error.path(), b);
        EXPECT_EQ(failures.at(2).error.reason(), "the disk is full");
        EXPECT_TRUE(hasExtra(a));
        EXPECT_EQ(testing::readFile(b), bBefore);
        EXPECT_EQ(hasExtra(c), !stop);
        EXPECT_EQ(hasExtra(d), !stop);
        if (stop) {
            EXPECT_EQ(testing::readFile(c), cBefore);
            EXPECT_EQ(testing::readFile(d), dBefore);
        }
    }
    for (const auto& name : files()) {
        EXPECT_EQ(name.find("~folioset-"), std::string::npos) << name;
    }
}

// Opening a pending document, by its path or another name of the same file, commits first, so
// the second edit goes on from the first and neither is lost; also while the first is still
// being written on the group's thread, or committed beside the run.
TEST_F(SaveGroupTest, ReadingAPendingDocumentReadsItAsSaved) {
    for (const std::string mode : {"here", "later", "behind"}) {
        SCOPED_TRACE(mode);
        const std::string a = document(mode + "/a.docx");
        const std::string alias = (dir_.path() / (mode + "/alias.docx")).string();
        fs::create_symlink(a, alias);
        SaveGroup group(true);
        (mode == "later" ? saveLaterWithPart : saveWithPart)(group, 1, a, "first");
        if (mode == "behind") {
            group.startCommit();
        }
        group.document(2);
        {
            Package again(alias);
            EXPECT_EQ(again.readBytes("word/extra.bin"), "first");
            EXPECT_EQ(group.pending(), 0u);
            again.addPart("word/second.bin", "second");
            again.save();
        }
        EXPECT_TRUE(group.commit().empty());
        const Package saved(a);
        EXPECT_EQ(saved.readBytes("word/extra.bin"), "first");
        EXPECT_EQ(saved.readBytes("word/second.bin"), "second");
    }
}

// A commit handed to the group's thread ends as a commit in its turn would: a failure of a
// document handed to it (another program changed it, or its write failed) is reported by
// finishCommit(), and with stopAtFailure the documents saved while it went on stay as they
// were, otherwise they are saved by the next commit.
TEST_F(SaveGroupTest, ACommitBesideTheRunEndsAsOneInItsTurn) {
    for (const bool writeFails : {false, true}) {
        for (const bool stop : {false, true}) {
            const std::string name =
                std::string(writeFails ? "write" : "changed") + (stop ? "-stop" : "-go");
            SCOPED_TRACE(name);
            const std::vector<std::string> paths = documents(name, 4);
            const std::string bBefore = testing::readFile(paths[1]);
            const std::string cBefore = testing::readFile(paths[2]);
            std::map<int, SaveFailure> handed;
            std::map<int, SaveFailure> after;
            {
                SaveGroup group(stop);
                saveWithPart(group, 1, paths[0], "x");
                if (writeFails) {
                    group.document(2);
                    group.addLater(paths[1], [b = paths[1]]() -> PendingReplace {
                        throw Error(b, "the disk is full");
                    });
                } else {
                    saveWithPart(group, 2, paths[1], "x");
                    touchedByAnotherProgram(paths[1]);
                }
                group.startCommit();
                saveLaterWithPart(group, 3, paths[2], "x");
                saveWithPart(group, 4, paths[3], "x");
                handed = group.finishCommit();
                after = group.commit();
            }
            ASSERT_EQ(handed.size(), 1u);
            ASSERT_TRUE(handed.contains(2));
            EXPECT_NE(handed.at(2).error.reason().find(writeFails ? "the disk is full"
                                                                  : "another program changed"),
                      std::string::npos);
            EXPECT_TRUE(after.empty());
            EXPECT_TRUE(hasExtra(paths[0]));
            EXPECT_FALSE(hasExtra(paths[1]));
            if (writeFails) {
                EXPECT_EQ(testing::readFile(paths[1]), bBefore);
            }
            EXPECT_EQ(hasExtra(paths[2]), !stop);
            EXPECT_EQ(hasExtra(paths[3]), !stop);
            if (stop) {
                EXPECT_EQ(testing::readFile(paths[2]), cBefore);
            }
        }
    }
    for (const auto& name : files()) {
        EXPECT_EQ(name.find("~folioset-"), std::string::npos) << name;
    }
}

// Interrupted with saves pending, the process removes their temporary files and still ends by
// the signal; the documents keep their old content.
TEST_F(SaveGroupTest, AnInterruptRemovesThePendingTemporaryFiles) {
    const std::string a = document("a.docx");
    const std::string b = document("sub/b.docx");
    const std::string aBefore = testing::readFile(a);
    const std::string bBefore = testing::readFile(b);
    for (const int signal : {SIGINT, SIGTERM}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveGroup group(false);
            saveWithPart(group, 1, a, "x");
            saveWithPart(group, 2, b, "x");
            raise(signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(testing::readFile(a), aBefore);
        EXPECT_EQ(testing::readFile(b), bBefore);
        EXPECT_EQ(files(), (std::vector<std::string>{"a.docx", "sub/b.docx"}));
    }
}

// Killed with saves pending, the process leaves the documents as they were and nothing beside
// them.
TEST_F(SaveGroupTest, AKillLeavesNoTemporaryFile) {
    const std::string a = document("a.docx");
    const std::string before = testing::readFile(a);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveGroup group(false);
        saveWithPart(group, 1, a, "x");
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(testing::readFile(a), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.docx"}));
}

// A run started with interrupts ignored (a background job, nohup) is not stopped by one, and its
// saves still land.
TEST_F(SaveGroupTest, AnIgnoredInterruptChangesNothing) {
    const std::string a = document("a.docx");
    const std::string before = testing::readFile(a);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGINT, SIG_IGN);
        SaveGroup group(false);
        saveWithPart(group, 1, a, "x");
        raise(SIGINT);
        _exit(group.commit().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(testing::readFile(a), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.docx"}));
}

TEST_F(SaveGroupTest, IsDueAtItsLimits) {
    const std::string a = document("a.docx");
    const std::string b = document("b.docx");
    {
        SaveGroup byCount(false, SaveGroupLimits{.replacements = 2, .bytes = 1ULL << 30});
        saveWithPart(byCount, 1, a, "x");
        EXPECT_FALSE(byCount.due());
        saveWithPart(byCount, 2, b, "x");
        EXPECT_TRUE(byCount.due());
        byCount.commit();
        EXPECT_FALSE(byCount.due());
    }
    SaveGroup byBytes(false, SaveGroupLimits{.replacements = 100, .bytes = 1});
    saveWithPart(byBytes, 1, a, "y");
    EXPECT_TRUE(byBytes.due());
}

} // namespace
} // namespace folioset::docx
