#include "docx/OpenArchive.h"

#include <utility>

#include <sys/stat.h>

namespace folioset::docx::detail {

OpenArchive::OpenArchive(std::string path, zip_t* archive, core::UniqueFd fd,
                         std::optional<FileIdentity> opened)
    : path_(std::move(path)), zip_(archive), fd_(std::move(fd)), opened_(opened) {}

OpenArchive::~OpenArchive() {
    zip_discard(zip_);
}

bool OpenArchive::unchanged() const {
    struct stat status {};
    if (!opened_ || !fd_ || fstat(fd_.get(), &status) != 0) {
        return false;
    }
    // The change time is left out: unlinking the file, as a save by rename does, moves it too.
    const FileIdentity now = identityOf(status);
    return now.device == opened_->device && now.inode == opened_->inode &&
           now.size == opened_->size && now.modified.tv_sec == opened_->modified.tv_sec &&
           now.modified.tv_nsec == opened_->modified.tv_nsec;
}

} // namespace folioset::docx::detail
