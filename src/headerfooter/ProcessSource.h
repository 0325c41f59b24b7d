#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folioset::headerfooter {

// One running process as the system names it: the short command name (at most 15 characters
// on Linux) and the command line's arguments, either of which may be empty; its number, owner
// and whether it has ended and only waits to be reaped, where they are known.
struct ProcessInfo {
    std::string comm;
    std::vector<std::string> args;
    int pid = 0;
    std::optional<unsigned> owner{};
    bool zombie = false;
};

class ProcessSource {
  public:
    virtual ~ProcessSource() = default;
    // Raises on failure; processes that end while being read are simply left out.
    virtual std::vector<ProcessInfo> processes() const = 0;
};

// Reads a proc file system: every numeric folder's `comm` and `cmdline`.
class ProcProcessSource : public ProcessSource {
  public:
    explicit ProcProcessSource(std::filesystem::path root = "/proc");
    std::vector<ProcessInfo> processes() const override;

  private:
    std::filesystem::path root_;
};

// The processes of this machine.
const ProcessSource& systemProcesses();

} // namespace folioset::headerfooter
