#pragma once

// The committed documents of tests/data, and doubles the operations need around them.

#include <string>

#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"

namespace folioset::testing {

inline std::string testData(const std::string& relative) {
    return std::string(FOLIOSET_TEST_DATA_DIR) + "/" + relative;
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
