#include "headerfooter/WordDetection.h"

#include <algorithm>
#include <array>
#include <string>

#include <unistd.h>

#include "core/Ascii.h"
#include "headerfooter/OpenElsewhere.h"
#include "office/ProfileName.h"

namespace folioset::headerfooter {

namespace {

// Program names as they appear in comm or as the last element of argv[0], in lower case.
constexpr std::array<std::string_view, 7> kWordProcessorNames = {
    "soffice.bin",    // LibreOffice, Apache OpenOffice
    "winword.exe",    // Microsoft Word under Wine
    "desktopeditors", // ONLYOFFICE desktop editors
    "abiword",        // AbiWord
    "calligrawords",  // Calligra Words
    "wps",            // WPS Office Writer
    "soffice.exe",    // LibreOffice for Windows under Wine
};

// Wine programs carry Windows paths, so both separators end a folder name.
std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isKnownName(std::string_view name) {
    const std::string lower = core::asciiLowercase(name);
    return std::find(kWordProcessorNames.begin(), kWordProcessorNames.end(), lower) !=
           kWordProcessorNames.end();
}

bool isWineLoader(std::string_view name) {
    return core::asciiLowercase(name).starts_with("wine");
}

// Another user's office holds none of this user's documents open, and a process that has ended
// holds nothing.
bool isLiveProcessOfThisUser(const ProcessInfo& process) {
    return !process.zombie && (!process.owner || *process.owner == geteuid());
}

// What the user knows the program by.
std::string productName(const ProcessInfo& process) {
    const std::string comm = core::asciiLowercase(process.comm);
    std::string program =
        process.args.empty() ? comm : core::asciiLowercase(baseName(process.args[0]));
    if (isWineLoader(program) && process.args.size() > 1) {
        program = core::asciiLowercase(baseName(process.args[1]));
    }
    for (const std::string& name : {comm, program}) {
        if (name == "soffice.bin" || name == "soffice.exe") {
            return "LibreOffice";
        }
        if (name == "winword.exe") {
            return "Microsoft Word";
        }
        if (name == "desktopeditors") {
            return "ONLYOFFICE";
        }
        if (name == "abiword") {
            return "AbiWord";
        }
        if (name == "calligrawords") {
            return "Calligra Words";
        }
        if (name == "wps") {
            return "WPS Writer";
        }
    }
    return "A word processor";
}

} // namespace

bool isWordProcessor(const ProcessInfo& process) {
    if (office::isOwnOffice(process.args)) {
        return false;
    }
    if (isKnownName(process.comm)) {
        return true;
    }
    if (process.args.empty()) {
        return false;
    }
    const std::string_view program = baseName(process.args[0]);
    if (isKnownName(program)) {
        return true;
    }
    // "wine WINWORD.EXE ..." before Wine renames the process after the Windows program.
    return isWineLoader(program) && process.args.size() > 1 &&
           isKnownName(baseName(process.args[1]));
}

std::optional<ProcessInfo> runningWordProcessor(const ProcessSource& processes) noexcept {
    try {
        for (ProcessInfo& process : processes.processes()) {
            if (isLiveProcessOfThisUser(process) && isWordProcessor(process)) {
                return std::move(process);
            }
        }
    } catch (...) {
        // Not knowing counts as none running.
    }
    return std::nullopt;
}

std::string describeRunning(const ProcessInfo& process) {
    std::string text = productName(process) + " is running";
    if (process.pid > 0) {
        text += " (process " + std::to_string(process.pid) + ")";
    }
    return text + ".";
}

bool IsWordRunning(const ProcessSource& processes) noexcept {
    return runningWordProcessor(processes).has_value();
}

bool CheckWordOpen(const ProcessSource& processes, MessageBox& messageBox,
                   const std::vector<std::string>& openElsewhere) {
    const std::optional<ProcessInfo> running = runningWordProcessor(processes);
    if (openElsewhere.empty() && !running) {
        return false;
    }
    const auto answer = messageBox.askYesNo(
        wordQuestion(openElsewhere, running ? describeRunning(*running) : std::string()),
        MessageBoxAnswer::Yes);
    return answer == MessageBoxAnswer::No;
}

} // namespace folioset::headerfooter
