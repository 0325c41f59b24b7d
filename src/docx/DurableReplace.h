#pragma once

// Replacing a file so that a crash or a full disk never leaves it half written: the new content
// goes to a temporary file beside it, is flushed to disk, takes the old file's mode, owner,
// group, extended attributes and access control list, and is renamed over it; then the folder
// is flushed.
//
// The temporary file has a short name that the folder button never lists ("~folioset-....tmp")
// and is locked while it is written, so that one left behind by a killed run is provably dead:
// the first save into a folder removes those.

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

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

// `write` fills the open temporary file it is given (empty, positioned at its start). When
// `path` is a symbolic link its target is replaced. Refuses, with an Error naming `path`, a
// read-only file or folder. With `expected`, the rename happens under a lock on the file and
// only while the file still is that version; otherwise the save fails and says another program
// changed the document. On any failure `path` is untouched and the temporary file is removed.
// Returns the identity of the file as saved.
FileIdentity replaceFileDurably(const std::string& path, const std::function<void(int fd)>& write,
                                const std::optional<FileIdentity>& expected = std::nullopt);

// The sentence for a save that failed with errno `err` ("the disk is full" for ENOSPC).
std::string writeFailure(int err);

// Where a save reports what the user should know about a saved document (its owner changed, its
// other hard-linked names keep the old content): `path` and one sentence. None by default.
void setSaveNoteSink(std::function<void(const std::string& path, const std::string& note)> sink);

// The prefix and suffix of every temporary file a save makes.
inline constexpr const char* temporaryPrefix = "~folioset-";
inline constexpr const char* temporarySuffix = ".tmp";

} // namespace folioset::docx
