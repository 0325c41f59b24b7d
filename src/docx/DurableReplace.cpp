#include "docx/DurableReplace.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/EndingSignals.h"
#include "core/Error.h"
#include "core/FileBytes.h"
#include "core/UniqueFd.h"
#include "docx/InputFile.h"
#include "docx/ReplaceJournal.h"
#include "docx/SaveGroup.h"

namespace folioset::docx {

namespace {

// The temporary files of replacements not yet in place, for the signal handler to remove: an
// interrupted run leaves no file beside the documents. Each slot owns a copy of the path.
constexpr int kSlots = 256;
std::atomic<char*> temporaries[kSlots];

void removeTemporaries() {
    for (auto& slot : temporaries) {
        if (const char* path = slot.load()) {
            unlink(path);
        }
    }
}

// A slot holding `path`, or -1 when all are taken (the next save into the folder removes it).
int rememberTemporary(const std::string& path) {
    char* copy = strdup(path.c_str());
    if (copy == nullptr) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        char* empty = nullptr;
        if (temporaries[i].compare_exchange_strong(empty, copy)) {
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0) {
        std::free(temporaries[slot].exchange(nullptr));
    }
}

// The process's umask, read without setting it: saves are written on more than one thread, and
// another thread's file must never be made while the mask is briefly 0.
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    // Before Linux 4.7 there is no other way to ask.
    const mode_t old = umask(0);
    umask(old);
    return old;
}

std::mutex noteMutex;
std::function<void(const std::string&, const std::string&)> noteSink;

void note(const std::string& path, const std::string& text) {
    const std::lock_guard<std::mutex> lock(noteMutex);
    if (noteSink) {
        noteSink(path, text);
    }
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the file that really gets replaced.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) {
            throw Error(path, writeFailure(errno));
        }
        target.resize(static_cast<size_t>(n));
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    throw Error(path, "the path has too many symbolic links");
}

bool isTemporaryName(std::string_view name) {
    return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

// Removes the temporary files of saves that died in `folder`: nobody holds their lock. Done
// once per folder and process, so a run over many documents of one folder lists it once.
void removeStaleTemporaries(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!cleaned.insert(folder).second) {
            return;
        }
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!isTemporaryName(name)) {
            continue;
        }
        const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirFd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(dir);
}

// A new name for a temporary file in `folder`.
std::string temporaryName(const std::string& folder) {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = temporaryPrefix;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < 8; ++i) {
            name.push_back(letters[random() % (sizeof letters - 1)]);
        }
    }
    return folder + "/" + name + temporarySuffix;
}

// A file without a name in `folder`, where the file system has them: whatever ends the process
// while the new content is written and flushed, even a kill, leaves nothing behind. None
// where the file system makes only named files.
core::UniqueFd createUnnamed(const std::string& path, const std::string& folder) {
    core::UniqueFd fd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        throw Error(path, writeFailure(errno));
    }
    // Locked before it has a name, so that another run's sweep never takes it for a dead one.
    if (fd && flock(fd.get(), LOCK_EX) != 0) {
        return {};
    }
    return fd;
}

// Gives the unnamed file `fd` the name `temp`.
bool nameUnnamed(int fd, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0;
}

// A new temporary file beside the target, created and locked; its path goes to `temp`.
core::UniqueFd createTemporary(const std::string& path, const std::string& folder,
                               std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryName(folder);
        core::UniqueFd fd(open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST) {
                continue;
            }
            throw Error(path, writeFailure(errno));
        }
        // Another save's cleanup may have taken the file between its creation and the lock;
        // then its name is gone and another one is made.
        struct stat mine {};
        struct stat named {};
        if (flock(fd.get(), LOCK_EX) == 0 && fstat(fd.get(), &mine) == 0 &&
            stat(temp.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev) {
            return fd;
        }
    }
    throw Error(path, "the document could not be saved: no temporary file could be made beside it");
}

std::string userName(uid_t uid) {
    if (const passwd* user = getpwuid(uid)) {
        return user->pw_name;
    }
    return "user " + std::to_string(uid);
}

// Extended attributes, the access control list among them (set after the mode, which would
// otherwise change its mask). Attributes this user may not set are left out.
void copyAttributes(const std::string& from, int to) {
    ssize_t size = listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) {
        return;
    }
    std::string names(static_cast<size_t>(size), '\0');
    size = listxattr(from.c_str(), names.data(), names.size());
    if (size <= 0) {
        return;
    }
    names.resize(static_cast<size_t>(size));
    std::vector<char> value;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) {
            continue;
        }
        value.resize(static_cast<size_t>(length) + 1);
        const ssize_t got = getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0);
        }
    }
}

// Holds the lock on the file being replaced from the check to the rename.
class TargetLock {
  public:
    // True when `target` is still the version `expected` describes, and locked.
    bool lockIfUnchanged(const std::string& target, const FileIdentity& expected) {
        fd_ = core::UniqueFd(open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd_) {
            return false;
        }
        while (flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        struct stat held {};
        struct stat named {};
        return fstat(fd_.get(), &held) == 0 && stat(target.c_str(), &named) == 0 &&
               identityOf(held) == expected && identityOf(named) == expected;
    }

  private:
    core::UniqueFd fd_;
};

} // namespace

std::string writeFailure(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "the document could not be saved because the disk is full; free some space and "
               "try again";
    case EROFS:
        return "the document is on a read-only file system, so it cannot be saved";
    case EACCES:
    case EPERM:
        return "the document could not be saved (permission denied); check the permissions of "
               "the file and its folder";
    default:
        return std::string("the document could not be saved (") + std::strerror(err) + ")";
    }
}

bool FileIdentity::operator==(const FileIdentity& other) const noexcept {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

FileIdentity identityOf(const struct stat& status) noexcept {
    FileIdentity id;
    id.device = status.st_dev;
    id.inode = status.st_ino;
    id.size = status.st_size;
    id.modified = status.st_mtim;
    id.changed = status.st_ctim;
    return id;
}

namespace {
std::atomic<ReplaceJournal*> journalInUse{nullptr};
} // namespace

void setReplaceJournal(ReplaceJournal* journal) noexcept {
    journalInUse = journal;
}

ReplaceJournal* replaceJournal() noexcept {
    return journalInUse;
}

void setSaveNoteSink(std::function<void(const std::string&, const std::string&)> sink) {
    const std::lock_guard<std::mutex> lock(noteMutex);
    noteSink = std::move(sink);
}

int flushFolder(const std::string& folder) {
    const core::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return !fd || fsync(fd.get()) != 0 ? errno : 0;
}

PendingReplace::PendingReplace(PendingReplace&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)),
      folder_(std::move(other.folder_)), temp_(std::move(other.temp_)), fd_(std::move(other.fd_)),
      expected_(other.expected_), existed_(other.existed_), device_(other.device_),
      inode_(other.inode_), links_(other.links_), replacedModified_(other.replacedModified_),
      serial_(other.serial_), bytes_(other.bytes_), ownerNote_(std::move(other.ownerNote_)),
      slot_(std::exchange(other.slot_, -1)) {}

PendingReplace& PendingReplace::operator=(PendingReplace&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        folder_ = std::move(other.folder_);
        temp_ = std::move(other.temp_);
        fd_ = std::move(other.fd_);
        expected_ = other.expected_;
        existed_ = other.existed_;
        device_ = other.device_;
        inode_ = other.inode_;
        links_ = other.links_;
        replacedModified_ = other.replacedModified_;
        serial_ = other.serial_;
        bytes_ = other.bytes_;
        ownerNote_ = std::move(other.ownerNote_);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

PendingReplace::~PendingReplace() {
    release();
}

void PendingReplace::release() noexcept {
    if (fd_) {
        // Dropped before it is in place, whatever made it so is reported by its caller; a
        // temporary file that cannot be removed here is unlocked once closed, and a later run's
        // first save into the folder removes it.
        if (!temp_.empty()) {
            unlink(temp_.c_str());
        }
        fd_.reset();
    }
    forgetTemporary(std::exchange(slot_, -1));
}

bool PendingReplace::replaces(const struct stat& file) const noexcept {
    return existed_ && file.st_dev == device_ && file.st_ino == inode_;
}

FileIdentity PendingReplace::identity() const {
    struct stat st {};
    if (fstat(fd_.get(), &st) != 0) {
        throw Error(path_, writeFailure(errno));
    }
    return identityOf(st);
}

std::string PendingReplace::newContent() const {
    std::string content;
    if (!core::readAt(fd_.get(), content, 0, static_cast<std::uint64_t>(identity().size))) {
        throw Error(path_, readFailure(errno));
    }
    return content;
}

std::string PendingReplace::replacedContent() const {
    const core::UniqueFd fd(open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
        throw Error(path_, readFailure(errno));
    }
    std::string content;
    struct stat st {};
    const bool statted = fstat(fd.get(), &st) == 0;
    if (statted && !replaces(st)) {
        throw Error(path_, "another program replaced the document while it was being edited, so "
                           "this edit was not saved; run it again on the new version");
    }
    if (!statted || !core::readAt(fd.get(), content, 0, static_cast<std::uint64_t>(st.st_size))) {
        throw Error(path_, readFailure(errno));
    }
    return content;
}

void PendingReplace::flush() {
    if (fsync(fd_.get()) != 0) {
        throw Error(path_, writeFailure(errno));
    }
}

std::optional<FileIdentity> PendingReplace::putInPlace() {
    TargetLock lock;
    if (expected_ && !lock.lockIfUnchanged(target_, *expected_)) {
        throw Error(path_, "another program changed the document while it was being edited, so "
                           "this edit was not saved; run it again on the new version");
    }
    if (temp_.empty()) {
        // The new content gets a name only now, for the moment until the rename.
        std::string named = temporaryName(folder_);
        if (!nameUnnamed(fd_.get(), named)) {
            const int err = errno;
            unlink(named.c_str());
            throw Error(path_, writeFailure(err));
        }
        temp_ = std::move(named);
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        throw Error(path_, writeFailure(errno));
    }
    // The name now belongs to the document: nothing is removed when this is dropped.
    temp_.clear();
    forgetTemporary(std::exchange(slot_, -1));
    // Past the rename the document is saved, so a file that cannot be asked now is no failure:
    // its identity stays unknown, as that of a document that could not be asked when it was
    // opened, and a later save over it goes without the check against other programs' saves.
    std::optional<FileIdentity> saved;
    if (struct stat st{}; fstat(fd_.get(), &st) == 0) {
        saved = identityOf(st);
    }
    fd_.reset();
    return saved;
}

void PendingReplace::reportNotes(int folderError) const {
    if (folderError != 0) {
        note(path_, "the document is saved, but its folder could not be flushed to disk (" +
                        std::string(std::strerror(folderError)) +
                        "); until the system writes it out, a power loss could bring the old "
                        "version back.");
    }
    if (!ownerNote_.empty()) {
        note(path_, ownerNote_);
    }
    if (existed_ && links_ > 1) {
        note(path_, "the document has other names (hard links), which keep the old content; "
                    "only this name shows the edit.");
    }
}

PendingReplace writeReplacement(const std::string& path, const std::function<void(int fd)>& write,
                                const std::optional<FileIdentity>& expected) {
    if (path.empty()) {
        throw Error(path, "no file name was given to save to");
    }
    const std::string target = followLinks(path);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        throw Error(path, writeFailure(errno));
    }
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            throw Error(path, "this is a folder, not a document");
        }
        if (!S_ISREG(st.st_mode)) {
            throw Error(path, "this is not a regular file, so it cannot be saved as a document");
        }
        // Without a write bit the user marked the file read-only; that holds for root too.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            access(target.c_str(), W_OK) != 0) {
            throw Error(path, "the file is read-only; allow writing to it and try again");
        }
    }
    const std::string folder = folderOf(target);
    struct stat folderStat {};
    if (stat(folder.c_str(), &folderStat) != 0) {
        throw Error(path,
                    errno == ENOENT ? "the folder to save in does not exist" : writeFailure(errno));
    }
    if ((folderStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        access(folder.c_str(), W_OK) != 0) {
        throw Error(path, "the folder that holds the file is read-only, so the document cannot "
                          "be replaced; allow writing to the folder and try again");
    }
    removeStaleTemporaries(folder);

    PendingReplace pending;
    pending.path_ = path;
    pending.target_ = target;
    pending.folder_ = folder;
    pending.expected_ = expected;
    pending.existed_ = exists;
    pending.device_ = st.st_dev;
    pending.inode_ = st.st_ino;
    pending.links_ = st.st_nlink;
    pending.replacedModified_ = st.st_mtim;
    static std::atomic<std::uint64_t> serials{0};
    pending.serial_ = ++serials;
    core::doOnEndingSignals<removeTemporaries>();
    pending.fd_ = createUnnamed(path, folder);
    if (!pending.fd_) {
        pending.fd_ = createTemporary(path, folder, pending.temp_);
        pending.slot_ = rememberTemporary(pending.temp_);
    }
    const int fd = pending.fd_.get();
    write(fd);
    int err = 0;
    if (!exists) {
        // A new file gets the mode any program would give it.
        if (fchmod(fd, 0666 & ~processUmask()) != 0) {
            err = errno;
        }
    } else {
        // Root hands the file back to its owner; anyone else keeps at least the group.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            const bool groupKept = fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
            if (st.st_uid != geteuid()) {
                pending.ownerNote_ = "the document now belongs to " + userName(geteuid()) +
                                     " instead of " + userName(st.st_uid) +
                                     (groupKept ? "; its group is kept." : ".");
            }
        }
        if (fchmod(fd, st.st_mode & 07777) != 0) {
            err = errno;
        }
        if (err == 0) {
            copyAttributes(target, fd);
        }
    }
    if (err != 0) {
        throw Error(path, writeFailure(err));
    }
    pending.bytes_ = static_cast<std::uint64_t>(pending.identity().size);
    return pending;
}

namespace {

// The steps after the write, done at once: the journal's way back, the flush, the rename and the
// folder's flush.
std::optional<FileIdentity> putInPlaceNow(PendingReplace& pending) {
    if (ReplaceJournal* journal = replaceJournal()) {
        const std::vector<const PendingReplace*> one{&pending};
        if (const std::vector<std::optional<Error>> failed = journal->write(one);
            !failed.empty() && failed.front()) {
            throw *failed.front();
        }
        journal->flush();
    }
    pending.flush();
    const std::optional<FileIdentity> saved = pending.putInPlace();
    pending.reportNotes(flushFolder(pending.folder()));
    return saved;
}

} // namespace

std::optional<FileIdentity> replaceFileDurably(const std::string& path,
                                               const std::function<void(int fd)>& write,
                                               const std::optional<FileIdentity>& expected) {
    PendingReplace pending = writeReplacement(path, write, expected);
    if (SaveGroup* group = SaveGroup::current()) {
        const FileIdentity provisional = pending.identity();
        group->add(std::move(pending));
        return provisional;
    }
    return putInPlaceNow(pending);
}

void replaceFileDurablyLater(const std::string& path, std::function<PendingReplace()> write,
                             int lane) {
    if (SaveGroup* group = SaveGroup::current()) {
        group->addLater(path, std::move(write), lane);
        return;
    }
    PendingReplace pending = write();
    putInPlaceNow(pending);
}

} // namespace folioset::docx
