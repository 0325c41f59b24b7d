#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/DurableReplace.h"
#include "docx/Package.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

// What a save keeps besides the bytes, and how it behaves beside other saves: its one temporary
// file, a dead run's leftovers, a second run on the same document, a full disk.

namespace folioset::docx {
namespace {

namespace fs = std::filesystem;
using folioset::testing::TempDir;

void writeDocument(const std::string& path) {
    testing::writePackage(path, testing::minimalDocx("<w:p/>"));
}

void saveWithPart(const std::string& path, const std::string& bytes) {
    Package package(path);
    package.addPart("word/extra.bin", bytes);
    package.save();
}

std::string reasonOfSave(Package& package) {
    try {
        package.save();
    } catch (const Error& e) {
        return e.reason();
    }
    return "(saved)";
}

TEST(SaveTemporaryFiles, ADeadSavesFileGoesAndALiveOnesStays) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    writeDocument(path);
    const std::string dead = dir.file("~folioset-dead0001.tmp");
    const std::string live = dir.file("~folioset-live0001.tmp");
    testing::writeFile(dead, "half a zip");
    testing::writeFile(live, "being written");
    const int liveFd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
    saveWithPart(path, "x");
    close(liveFd);
    EXPECT_EQ(testing::folderListing(dir.path()),
              (std::vector<std::string>{"doc.docx", "~folioset-live0001.tmp"}));
    EXPECT_EQ(testing::entryText(path, "word/extra.bin"), "x");
}

TEST(SaveTemporaryFiles, EveryNameLinuxAllowsIsSaved) {
    TempDir dir;
    const std::string path = dir.file(std::string(250, 'n') + ".docx");
    // The test's own zip writer adds a suffix of its own; the document is made under a short name.
    writeDocument(dir.file("short.docx"));
    fs::rename(dir.file("short.docx"), path);
    saveWithPart(path, "long");
    EXPECT_EQ(testing::entryText(path, "word/extra.bin"), "long");
    EXPECT_EQ(testing::folderListing(dir.path()).size(), 1u);
}

// Two runs that read the same version: the second to save must not undo the first's edit.
TEST(SaveConcurrency, ASaveOverAChangedDocumentFailsAndLosesNothing) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    writeDocument(path);
    Package first(path);
    Package second(path);
    first.addPart("word/first.bin", "1");
    second.addPart("word/second.bin", "2");
    first.save();
    // Its own earlier save is no change by another program.
    first.addPart("word/first.bin", "1 again");
    first.save();
    EXPECT_NE(reasonOfSave(second).find("another program changed the document"), std::string::npos);
    EXPECT_EQ(testing::entryText(path, "word/first.bin"), "1 again");
    EXPECT_EQ(testing::folderListing(dir.path()), std::vector<std::string>{"doc.docx"});

    // Rewritten in place by another program, same inode: the times tell.
    Package third(path);
    third.addPart("word/third.bin", "3");
    const std::string now = testing::readFile(path);
    usleep(20000);
    testing::writeFile(path, now);
    EXPECT_NE(reasonOfSave(third).find("another program changed"), std::string::npos);
    EXPECT_EQ(testing::readFile(path), now);
}

// Extended attributes and the access control list stay with the document.
TEST(SaveMetadata, KeepsExtendedAttributesAndTheAccessControlList) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    writeDocument(path);
    if (setxattr(path.c_str(), "user.folioset.origin", "scan", 4, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
    }
    // user::rw-, user:65534:r--, group::r--, mask::r--, other::---
    struct AclEntry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const std::vector<AclEntry> entries{{0x01, 6, 0xFFFFFFFF},
                                        {0x02, 4, 65534},
                                        {0x04, 4, 0xFFFFFFFF},
                                        {0x10, 4, 0xFFFFFFFF},
                                        {0x20, 0, 0xFFFFFFFF}};
    std::string acl("\x02\x00\x00\x00", 4);
    for (const AclEntry& e : entries) {
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    const bool withAcl =
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    saveWithPart(path, "x");
    char value[16] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.folioset.origin", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "scan");
    if (withAcl) {
        std::string kept(acl.size() + 16, '\0');
        const ssize_t n =
            getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
        ASSERT_GT(n, 0);
        kept.resize(static_cast<size_t>(n));
        EXPECT_EQ(kept, acl);
    }
    EXPECT_EQ(testing::entryText(path, "word/extra.bin"), "x");
}

// A hard-linked document is replaced whole; the user is told its other names keep the old
// content.
TEST(SaveMetadata, AHardLinkedDocumentIsReplacedAndTheUserIsTold) {
    TempDir dir;
    const std::string path = dir.file("doc.docx");
    const std::string other = dir.file("other.docx");
    writeDocument(path);
    const std::string before = testing::readFile(path);
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    std::vector<std::string> notes;
    setSaveNoteSink(
        [&](const std::string& p, const std::string& text) { notes.push_back(p + ": " + text); });
    saveWithPart(path, "x");
    setSaveNoteSink(nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(path + ": the document has other names (hard links)"),
              std::string::npos)
        << notes[0];
    EXPECT_EQ(testing::entryText(path, "word/extra.bin"), "x");
    EXPECT_EQ(testing::readFile(other), before);
}

// On a small file system of its own the disk runs full for real: the reason says so, and the
// original and the folder are as they were.
TEST(SaveDiskFull, SaysTheDiskIsFullAndKeepsTheOriginal) {
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    fs::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(errno)
                     << "); the disk-full test needs root";
    }
    const std::string path = mountPoint + "/doc.docx";
    writeDocument(path);
    const std::string before = testing::readFile(path);
    std::string noise(128 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    Package package(path);
    package.addPart("word/media/noise.bin", noise);
    const std::string reason = reasonOfSave(package);
    const std::string after = testing::readFile(path);
    const std::vector<std::string> listing = testing::folderListing(mountPoint);
    umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_NE(reason.find("the disk is full"), std::string::npos) << reason;
    EXPECT_EQ(after, before);
    EXPECT_EQ(listing, std::vector<std::string>{"doc.docx"});
}

} // namespace
} // namespace folioset::docx
