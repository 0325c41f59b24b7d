#pragma once

#include <string>

namespace folioset::app {

// True when the last-modified time of `path` can be read: an existing file or folder. Every
// failure (missing, unreadable, not a valid path) answers false; it never throws.
bool FileExists(const std::string& path) noexcept;

} // namespace folioset::app
