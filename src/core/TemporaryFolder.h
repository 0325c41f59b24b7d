#pragma once

// Where the process makes its passing files, and a private folder made there.

#include <cstdlib>
#include <string>
#include <string_view>

namespace folioset::core {

// $TMPDIR, or /tmp when it is unset or empty.
inline std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// A new folder in `parent` that only this user may enter, named `prefix` and six random
// characters; empty, with errno set, when it cannot be made.
inline std::string makePrivateFolder(const std::string& parent, std::string_view prefix) {
    std::string name = parent + "/" + std::string(prefix) + "XXXXXX";
    return mkdtemp(name.data()) != nullptr ? name : std::string();
}

} // namespace folioset::core
