/*
 * Lists running processes by reading a proc file system. processes() walks the numeric folders
 * under root_ and fills a ProcessInfo from each one's comm, cmdline and stat files and from the
 * folder's owner. systemProcesses hands out one shared reader of /proc, built on its first call.
 */
#include "headerfooter/ProcessSource.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace folioset::headerfooter {

namespace {

bool readWholeFile(const std::filesystem::path& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // Files under /proc tell no size, so read until the end.
    content.clear();
    std::array<char, 4096> buffer{};
    // A short last read sets failbit but leaves gcount above zero, so the loop still appends that
    // tail before it stops; only badbit counts as a failure.
    while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0) {
        content.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
    }
    return !file.bad();
}

bool isProcessFolderName(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// cmdline holds the arguments separated and ended by NUL bytes.
std::vector<std::string> splitArguments(const std::string& cmdline) {
    std::vector<std::string> args;
    std::string::size_type start = 0;
    // "a\0b\0" gives "a" and "b": the final NUL ends the last argument without adding an empty
    // one, while "a\0\0b" keeps an empty argument between the two.
    while (start < cmdline.size()) {
        auto end = cmdline.find('\0', start);
        if (end == std::string::npos) {
            end = cmdline.size();
        }
        args.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

} // namespace

ProcProcessSource::ProcProcessSource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<ProcessInfo> ProcProcessSource::processes() const {
    std::vector<ProcessInfo> result;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        const std::string name = entry.path().filename().string();
        if (!isProcessFolderName(name)) {
            continue;
        }
        ProcessInfo process;
        std::string cmdline;
        const bool hasComm = readWholeFile(entry.path() / "comm", process.comm);
        const bool hasCmdline = readWholeFile(entry.path() / "cmdline", cmdline);
        // With both files unreadable, the process is taken to have ended and is skipped; with only
        // one readable, the other stays empty.
        if (!hasComm && !hasCmdline) {
            continue;
        }
        if (!process.comm.empty() && process.comm.back() == '\n') {
            process.comm.pop_back();
        }
        process.args = splitArguments(cmdline);
        process.pid = std::stoi(name);
        struct stat folder {};
        if (stat(entry.path().c_str(), &folder) == 0) {
            // When stat fails, the owner stays unknown rather than taking a wrong user id.
            process.owner = folder.st_uid;
        }
        // The state follows the command name, which ends with the last ')'.
        std::string state;
        if (readWholeFile(entry.path() / "stat", state)) {
            // The command name may itself hold ')' or spaces, so the search runs from the end; in
            // "12 (a) b) Z 1" the state sits two past the last ')'.
            const auto end = state.rfind(')');
            process.zombie = end != std::string::npos && end + 2 < state.size() &&
                             (state[end + 2] == 'Z' || state[end + 2] == 'X');
        }
        result.push_back(std::move(process));
    }
    return result;
}

const ProcessSource& systemProcesses() {
    static const ProcProcessSource source;
    return source;
}

} // namespace folioset::headerfooter
