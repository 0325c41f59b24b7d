#include "office/OfficeProfile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rtl/digest.h>
#include <rtl/string.hxx>
#include <rtl/ustring.hxx>

#include "core/Error.h"
#include "core/TemporaryFolder.h"
#include "office/ProfileName.h"
#include "office/ProfileTemplate.h"

namespace folioset::office {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLockName = "folioset.lock";
constexpr auto kUnlockedAge = std::chrono::hours(24);

// No lock files beside the documents, no recovery, no first-start wizard, no update checks.
constexpr const char* kRegistry = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="CreateBackup" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

// The lock is taken on a file under a passing name and only then given its own name, so that
// a lock file that can be seen is always locked by its run until that run lets it go.
int lockProfile(const std::string& path) {
    const std::string passing = path + "/" + kLockName + ".new";
    const int fd = open(passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        rename(passing.c_str(), (path + "/" + kLockName).c_str()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Removes a profile folder and the office's single-instance socket named after it, which the
// office leaves behind. True when the folder was there.
bool removeProfileFolder(const fs::path& profile) {
    std::error_code ignored;
    const bool removed = fs::remove_all(profile, ignored) > 0;
    unlink(instancePipeSocket(kPipeFolder, profile.string()).c_str());
    return removed;
}

// True when the folder was left by a run that is gone, and is now removed.
bool removeIfStale(const fs::path& profile, const struct stat& status) {
    const int fd = open((profile / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const auto changed = std::chrono::system_clock::from_time_t(status.st_mtime);
        if (errno != ENOENT || std::chrono::system_clock::now() - changed < kUnlockedAge) {
            return false;
        }
        return removeProfileFolder(profile);
    }
    // Held until the folder is gone, so that no other run sweeping meanwhile counts it too.
    bool removed = false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = removeProfileFolder(profile);
    }
    close(fd);
    return removed;
}

void discard(const std::string& path, int lock) {
    removeProfileFolder(path);
    if (lock >= 0) {
        close(lock);
    }
}

} // namespace

std::string profileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || std::strchr("/-._~", c) != nullptr) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

std::string instancePipeSocket(const std::string& folder, const std::string& path) {
    // As the office digests it: MD5 over the URL's UTF-16 code units, each byte in hex without
    // its leading zero.
    const rtl::OUString url = rtl::OUString::fromUtf8(rtl::OString(profileUrl(path).c_str()));
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5] = {};
    rtl_digest_MD5(url.getStr(), static_cast<sal_uInt32>(url.getLength()) * sizeof(sal_Unicode),
                   digest, sizeof digest);
    std::string name = "SingleOfficeIPC_";
    static constexpr char kHex[] = "0123456789abcdef";
    for (const sal_uInt8 byte : digest) {
        if (byte >= 16) {
            name += kHex[byte >> 4];
        }
        name += kHex[byte & 15];
    }
    return pipeSocket(folder, name);
}

std::string pipeSocket(const std::string& folder, const std::string& name) {
    return folder + "/OSL_PIPE_" + std::to_string(geteuid()) + "_" + name;
}

int removeStalePipes(const std::string& folder) {
    // Pipe names are the prefix, the process of the run, and a count.
    const std::string prefix = fs::path(pipeSocket(folder, kProfilePrefix)).filename().string();
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path socket = it->path();
        const std::string name = socket.filename().string();
        struct stat status {};
        if (!name.starts_with(prefix) || lstat(socket.c_str(), &status) != 0 ||
            !S_ISSOCK(status.st_mode) || status.st_uid != geteuid()) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        char* after = nullptr;
        const long run = std::strtol(rest.c_str(), &after, 10);
        if (run <= 0 || after == rest.c_str() || *after != '-') {
            continue;
        }
        if (kill(static_cast<pid_t>(run), 0) != 0 && errno == ESRCH &&
            unlink(socket.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

int removeStaleProfiles(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path profile = it->path();
        if (!profile.filename().string().starts_with(kProfilePrefix)) {
            continue;
        }
        // Only real folders of this user: never a link, never another user's run.
        struct stat status {};
        if (lstat(profile.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != geteuid()) {
            continue;
        }
        removed += removeIfStale(profile, status) ? 1 : 0;
    }
    return removed;
}

const std::string& profileSettings() {
    static const std::string settings = kRegistry;
    return settings;
}

OfficeProfile::OfficeProfile(const std::string& folder, const ProfileTemplate* prepared) {
    const std::string parent = folder.empty() ? core::temporaryFolder() : folder;
    removeStaleProfiles(parent);
    removeStalePipes(kPipeFolder);
    path_ = core::makePrivateFolder(parent, kProfilePrefix);
    if (path_.empty()) {
        throw Error(parent, "a folder for LibreOffice's profile cannot be made; check that the "
                            "temporary folder exists and is writable");
    }
    lock_ = lockProfile(path_);
    std::error_code error;
    if (prepared != nullptr && !prepared->copyInto(userPath())) {
        // A template half read (another run replacing it) is no template: the office lays the
        // profile out itself.
        fs::remove_all(userPath(), error);
        error.clear();
    }
    fs::create_directories(userPath(), error);
    for (const std::string& own : {temporaryPath(), documentsPath()}) {
        if (!error) {
            fs::create_directory(own, error);
        }
    }
    // A prepared profile carries these settings, with what the office added to them.
    const std::string settingsFile = userPath() + "/registrymodifications.xcu";
    bool written = fs::exists(settingsFile, error);
    if (!written && !error) {
        std::ofstream registry(settingsFile);
        registry << kRegistry;
        registry.close();
        written = static_cast<bool>(registry);
    }
    if (lock_ < 0 || error || !written) {
        discard(path_, lock_);
        throw Error(path_, "LibreOffice's profile folder cannot be prepared; check that the "
                           "temporary folder is writable and not full");
    }
}

OfficeProfile::~OfficeProfile() {
    discard(path_, lock_);
}

} // namespace folioset::office
