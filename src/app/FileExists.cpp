#include "app/FileExists.h"

#include <filesystem>
#include <system_error>

namespace folioset::app {

bool FileExists(const std::string& path) noexcept {
    // The operating system would read a path with a NUL in it only up to the NUL, and so answer
    // for another path.
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    try {
        std::error_code error;
        [[maybe_unused]] const auto modified =
            std::filesystem::last_write_time(std::filesystem::path(path), error);
        return !error;
    } catch (...) {
        return false;
    }
}

} // namespace folioset::app
