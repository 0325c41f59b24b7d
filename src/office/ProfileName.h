#pragma once

// Folioset's own offices keep their profiles in folders whose names start with this, which is
// how they are told apart from an office the user has open. Header only, without UNO, so that a
// layer that only looks at running processes can ask without linking the office engine.

#include <string>
#include <string_view>
#include <vector>

namespace folioset::office {

inline constexpr const char* kProfilePrefix = "folioset-office-";

// True for the command line of an office started by Folioset: its profile folder is one of ours.
inline bool isOwnOffice(const std::vector<std::string>& commandLine) {
    const std::string marker = std::string("/") + kProfilePrefix;
    for (const std::string& arg : commandLine) {
        if (arg.starts_with("-env:UserInstallation=") && arg.find(marker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace folioset::office
