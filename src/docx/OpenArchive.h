#pragma once

// A package file opened by libzip, shared by the package that read it and by the parts other
// packages copy from it at their save: it stays open, and its file is checked to be the version
// read, until the last of them is done with it. Not part of the public interface.

#include <optional>
#include <string>

#include <zip.h>

#include "core/UniqueFd.h"
#include "docx/DurableReplace.h"

namespace folioset::docx::detail {

class OpenArchive {
  public:
    // Takes `archive` and `fd`, a second descriptor of the file it was opened from; `opened` is
    // the file's identity then.
    OpenArchive(std::string path, zip_t* archive, core::UniqueFd fd,
                std::optional<FileIdentity> opened);
    ~OpenArchive();
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    zip_t* zip() const noexcept { return zip_; }
    const std::string& path() const noexcept { return path_; }

    // False once the file read is written to in place (its size or modification time moved):
    // bytes read from it from then on may belong to another version. A file replaced by a
    // rename, or whose mode changed, still holds the bytes that were read. False as well when
    // the file cannot be asked.
    bool unchanged() const;

  private:
    std::string path_;
    zip_t* zip_;
    // Kept to ask about the file: libzip does not share its own.
    core::UniqueFd fd_;
    std::optional<FileIdentity> opened_;
};

} // namespace folioset::docx::detail
