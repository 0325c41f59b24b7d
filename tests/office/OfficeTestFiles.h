#pragma once

// The committed documents of tests/data, and doubles the operations need around them.

#include <filesystem>
#include <string>

#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"

namespace folioset::testing {

inline std::string testData(const std::string& relative) {
    return std::string(FOLIOSET_TEST_DATA_DIR) + "/" + relative;
}

// A writable copy of a committed document, named `name` in `folder`.
inline std::string copyOfTestData(const std::string& relative, const std::filesystem::path& folder,
                                  const std::string& name) {
    const std::string target = (folder / name).string();
    std::filesystem::copy_file(testData(relative), target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target;
}

class NullMessageBox : public headerfooter::MessageBox {
  public:
    headerfooter::MessageBoxAnswer askYesNo(const std::string&,
                                            headerfooter::MessageBoxAnswer answer) override {
        return answer;
    }
};

class NoProcesses : public headerfooter::ProcessSource {
  public:
    std::vector<headerfooter::ProcessInfo> processes() const override { return {}; }
};

} // namespace folioset::testing
