// A run killed with its office leaves the profile folder and the pipe's socket behind; the next
// run removes them, and nothing else: not what a live run holds, not another user's or
// program's, not what a link points at.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "office/OfficeProfile.h"
#include "office/OfficeSession.h"
#include "office/OfficeSettings.h"
#include "office/ProfileName.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using office::OfficeProfile;

// The profile folder of a run that was killed while it lived.
fs::path profileOfKilledRun(const fs::path& folder) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t run = fork();
    if (run == 0) {
        close(channel[0]);
        const auto* profile = new OfficeProfile(folder.string());
        const std::string path = profile->path();
        (void)!write(channel[1], path.data(), path.size());
        close(channel[1]);
        raise(SIGKILL);
    }
    close(channel[1]);
    char buffer[4096];
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    close(channel[0]);
    waitpid(run, nullptr, 0);
    return n > 0 ? fs::path(std::string(buffer, static_cast<size_t>(n))) : fs::path();
}

fs::path folderAged(const fs::path& path, std::chrono::hours age) {
    fs::create_directories(path);
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
}

TEST(OfficeProfile, NextRunRemovesOnlyTheFoldersOfRunsThatAreGone) {
    const TempDir dir;
    const std::string prefix = office::kProfilePrefix;
    const OfficeProfile live(dir.path().string());
    const fs::path killed = profileOfKilledRun(dir.path());
    ASSERT_TRUE(fs::is_directory(killed / "user"));
    // Made by an older Folioset, without a lock file: old enough, or too young to tell.
    const fs::path oldUnlocked = folderAged(dir.path() / (prefix + "old"), std::chrono::hours(48));
    const fs::path youngUnlocked =
        folderAged(dir.path() / (prefix + "young"), std::chrono::hours(1));
    // A link under a profile's name, to a folder that looks like a profile nobody holds.
    const fs::path target = dir.path() / "elsewhere";
    fs::create_directories(target);
    std::ofstream(target / "folioset.lock") << "";
    fs::create_directory_symlink(target, dir.path() / (prefix + "link"));
    const fs::path foreign = folderAged(dir.path() / "other-office-x", std::chrono::hours(48));

    EXPECT_EQ(office::removeStaleProfiles(dir.path().string()), 2);

    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(oldUnlocked));
    EXPECT_TRUE(fs::is_directory(fs::path(live.path()) / "user"));
    EXPECT_TRUE(fs::exists(youngUnlocked));
    EXPECT_TRUE(fs::is_symlink(dir.path() / (prefix + "link")));
    EXPECT_TRUE(fs::exists(target / "folioset.lock"));
    EXPECT_TRUE(fs::exists(foreign));
}

TEST(OfficeProfile, EachNewProfileSweepsAndRemovesItselfWhenItGoes) {
    const TempDir dir;
    const fs::path killed = profileOfKilledRun(dir.path());
    ASSERT_TRUE(fs::exists(killed));
    std::string path;
    {
        const OfficeProfile profile(dir.path().string());
        path = profile.path();
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_TRUE(fs::exists(fs::path(path) / "user" / "registrymodifications.xcu"));
    }
    EXPECT_FALSE(fs::exists(path));
}

void makeSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// A killed office leaves its pipe's socket; only those of runs that are gone are removed.
TEST(OfficePipes, StaleSocketsOfEndedRunsAreRemoved) {
    const TempDir dir;
    const std::string prefix = office::kProfilePrefix;
    const auto socketOf = [&](const std::string& pipe) {
        return fs::path(office::pipeSocket(dir.path().string(), pipe));
    };
    const fs::path ended = socketOf(prefix + std::to_string(endedProcess()) + "-3");
    const fs::path running = socketOf(prefix + std::to_string(getpid()) + "-1");
    const fs::path users = socketOf("my-own-office");
    const fs::path notSocket = socketOf(prefix + std::to_string(endedProcess()) + "-1");
    makeSocket(ended);
    makeSocket(running);
    makeSocket(users);
    std::ofstream(notSocket) << "";

    EXPECT_EQ(office::removeStalePipes(dir.path().string()), 1);

    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(users));
    EXPECT_TRUE(fs::exists(notSocket));
}

// A new profile's first start ends with a request to start again; the prepared profile a run
// keeps (only once that office has exited) lets the next run's office serve at its first start.
TEST(OfficeProfileTemplate, TheNextRunsOfficeStartsOnce) {
    const TempDir cache;
    const TempDir dir;
    const std::string document = dir.file("letter.rtf");
    fs::copy_file(documentPath("legacy/tika__testRTF.rtf"), document);
    office::OfficeSettings settings;
    settings.templateFolder = (cache.path() / "folioset").string();
    const auto openOnce = [&] {
        office::OfficeSession session(settings);
        session.guard(document, [&] { session.close(session.load(document)); });
        return session.processStarts();
    };

    EXPECT_EQ(openOnce(), 2);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(settings.templateFolder)) {
        kept.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_TRUE(kept[0].starts_with("office-profile-")) << kept[0];
    EXPECT_FALSE(fs::exists(fs::path(settings.templateFolder) / kept[0] / ".lock"));

    EXPECT_EQ(openOnce(), 1);
    EXPECT_EQ(openOnce(), 1);
}

} // namespace
} // namespace folioset::testing
