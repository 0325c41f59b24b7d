#include "word/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/Error.h"

namespace folioset::word {

TemporaryFolder::TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/folioset-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw Error(pattern, "a temporary folder cannot be made; check that the temporary "
                             "folder exists and is writable");
    }
    path_ = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace folioset::word
