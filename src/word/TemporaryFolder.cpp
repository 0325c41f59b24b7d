/*
 * Makes a private folder under the system's temporary folder on construction and removes it, with
 * all its contents, on destruction.
 */
#include "word/TemporaryFolder.h"

#include <filesystem>

#include "core/Error.h"
#include "core/TemporaryFolder.h"

namespace folioset::word {

TemporaryFolder::TemporaryFolder() {
    const std::string parent = core::temporaryFolder();
    path_ = core::makePrivateFolder(parent, "folioset-");
    if (path_.empty()) {
        throw Error(parent, "a temporary folder cannot be made; check that the temporary "
                            "folder exists and is writable");
    }
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace folioset::word
