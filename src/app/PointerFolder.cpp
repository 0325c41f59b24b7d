/*
 * Chooses the pointer-file folder by whether HAND-M.CUR lies beside the program.
 */
#include "app/PointerFolder.h"

#include <filesystem>
#include <system_error>

namespace folioset::app {

std::string pointerFilesFolder(const std::string& programFolder, const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error code keeps a failed check from throwing; a failure counts as not found.
    if (fs::is_regular_file(fs::path(programFolder) / "HAND-M.CUR", error)) {
        return programFolder;
    }
    // Example: /usr/bin with share/folioset gives /usr/share/folioset.
    return (fs::path(programFolder).parent_path() / dataFolder).lexically_normal().string();
}

} // namespace folioset::app
