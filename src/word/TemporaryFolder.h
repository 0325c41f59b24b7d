#pragma once

// A private folder under the system's temporary folder, removed with everything in it when the
// object goes.

#include <string>

namespace folioset::word {

class TemporaryFolder {
  public:
    // Raises Error when the folder cannot be made.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace folioset::word
