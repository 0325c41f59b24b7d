#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace folioset {

// The one error of the core: the file it concerns and one sentence the user can act on.
// what() reads "<path>: <reason>", or the reason alone when there is no path to name.
class Error : public std::runtime_error {
  public:
    Error(std::string path, std::string reason)
        : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(std::move(path)),
          reason_(std::move(reason)) {}

    const std::string& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

} // namespace folioset
