#pragma once

// Replacing a file so that a crash or a full disk never leaves it half written: the new content
// goes to a temporary file beside it, is flushed to disk, takes the old file's mode, owner,
// group, extended attributes and access control list, and is renamed over it; then the folder
// is flushed.
//
// The replace comes in steps, so that several documents' replacements can be made durable
// together (SaveGroup): write the temporary file, flush it, put it in place, flush its folder.
//
// The temporary file has a short name that the folder button never lists ("~folioset-....tmp")
// and is locked while it is written, so that one left behind by a killed run is provably dead:
// the first save into a folder removes those.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

#include "core/UniqueFd.h"

struct stat;

namespace folioset::docx {

// What tells one version of a file from another: a save by any program makes a new inode or
// changes the size or times.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileIdentity& other) const noexcept;
};
FileIdentity identityOf(const struct stat& status) noexcept;

// A file's new content, written beside it and not yet in its place. Dropped before it is put
// in place, it removes its temporary file, so the file keeps its old content.
class PendingReplace {
  public:
    PendingReplace(PendingReplace&& other) noexcept;
    PendingReplace& operator=(PendingReplace&& other) noexcept;
    PendingReplace(const PendingReplace&) = delete;
    PendingReplace& operator=(const PendingReplace&) = delete;
    ~PendingReplace();

    // The path the save was asked for, the file that really gets replaced (a symbolic link's
    // target), and that file's folder.
    const std::string& path() const noexcept { return path_; }
    const std::string& target() const noexcept { return target_; }
    const std::string& folder() const noexcept { return folder_; }
    std::uint64_t bytes() const noexcept { return bytes_; }
    // The temporary file's path while it is not in place.
    const std::string& temporaryPath() const noexcept { return temp_; }
    // True when `file` (from stat) is the file this replaces, whatever path names it.
    bool replaces(const struct stat& file) const noexcept;
    // The file this replaces, by device and inode; none when there was none.
    std::optional<std::pair<dev_t, ino_t>> replacedFile() const noexcept {
        return existed_ ? std::optional(std::pair(device_, inode_)) : std::nullopt;
    }
    // Whether there was a file to replace, and its modification time then.
    bool replacesAFile() const noexcept { return existed_; }
    timespec replacedModified() const noexcept { return replacedModified_; }
    // Tells this replacement from every other one of the process, wherever it is moved.
    std::uint64_t serial() const noexcept { return serial_; }
    // The new content, read back whole; raises Error naming the path when it cannot.
    std::string newContent() const;
    // The content of the file this replaces, as it is now; raises Error naming the path when
    // it cannot be read, or when another file has taken its place.
    std::string replacedContent() const;
    // The identity of the new content as it stands now; renaming changes its change time.
    // Raises Error naming the path when the file cannot be asked.
    FileIdentity identity() const;

    // Forces the new content to disk; raises Error naming the path when it cannot.
    void flush();
    // Renames the flushed file over the old one (under the lock and the identity check when a
    // version was expected); raises Error naming the path, and leaves the file as it was, when
    // it cannot. The rename is durable only once the folder is flushed. Returns the identity of
    // the file in place, or nothing when the file could not be asked after the rename: the
    // document is saved all the same, so that is no failure of the save.
    std::optional<FileIdentity> putInPlace();
    // Tells the save-note sink what the user should know about the saved document.
    // `folderError`: the errno of the flush of its folder after the rename, or 0.
    void reportNotes(int folderError = 0) const;

  private:
    friend PendingReplace writeReplacement(const std::string&, const std::function<void(int)>&,
                                           const std::optional<FileIdentity>&);
    PendingReplace() = default;
    void release() noexcept;

    std::string path_;
    std::string target_;
    std::string folder_;
    std::string temp_;
    core::UniqueFd fd_;
    std::optional<FileIdentity> expected_;
    bool existed_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    nlink_t links_ = 0;
    timespec replacedModified_{};
    std::uint64_t serial_ = 0;
    std::uint64_t bytes_ = 0;
    std::string ownerNote_;
    // Where the signal handler finds the temporary file; -1 when it has no slot.
    int slot_ = -1;
};

// `write` fills the open temporary file it is given (empty, positioned at its start). When
// `path` is a symbolic link its target is the one replaced. Refuses, with an Error naming
// `path`, a read-only file or folder, and a write that fails (the temporary file is then
// removed). The new content gets the old file's mode, owner, group and extended attributes.
PendingReplace writeReplacement(const std::string& path, const std::function<void(int fd)>& write,
                                const std::optional<FileIdentity>& expected = std::nullopt);

// Flushes a folder, which makes the renames done in it durable.
// The document is in place whatever this returns: 0, or the errno of what failed, which the
// save then reports as a note (the edit may not survive a power loss yet).
int flushFolder(const std::string& folder);

// All the steps at once. With `expected`, the rename happens under a lock on the file and only
// while the file still is that version; otherwise the save fails and says another program
// changed the document. On any failure `path` is untouched and the temporary file is removed.
// Returns the identity of the file as saved, or nothing when it could not be asked after the
// rename. While a SaveGroup is open, the replacement joins it instead and is put in place when
// the group commits; the identity returned is then the one the new content has before its rename.
std::optional<FileIdentity>
replaceFileDurably(const std::string& path, const std::function<void(int fd)>& write,
                   const std::optional<FileIdentity>& expected = std::nullopt);

// The same, with the new content made by `write` (writeReplacement, or a step built on it).
// While a SaveGroup is open, `write` runs on the group's thread for `lane` while the caller goes
// on (SaveGroup::addLater), and a failure is reported by the group's commit; otherwise it runs
// now, the file is put in place before the call returns, and a failure raises Error.
void replaceFileDurablyLater(const std::string& path, std::function<PendingReplace()> write,
                             int lane = 0);

// The sentence for a save that failed with errno `err` ("the disk is full" for ENOSPC).
std::string writeFailure(int err);

// Where a save reports what the user should know about a saved document (its owner changed, its
// other hard-linked names keep the old content): `path` and one sentence. None by default; the
// Apply run points it at its view while it lasts, and clears it with nullptr.
void setSaveNoteSink(std::function<void(const std::string& path, const std::string& note)> sink);

// The prefix and suffix of every temporary file a save makes.
inline constexpr const char* temporaryPrefix = "~folioset-";
inline constexpr const char* temporarySuffix = ".tmp";

} // namespace folioset::docx
