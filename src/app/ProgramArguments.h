#pragma once

// The window program's own arguments, answered before any display is needed: --help and
// --version print and end, a mistyped option says so instead of opening the window as if it had
// not been given. Anything else (the toolkit's own options, such as -platform) goes on to the
// window.

#include <optional>
#include <string>
#include <vector>

namespace folioset::app {

struct ProgramAnswer {
    int exitStatus = 0;
    // For standard output, or for standard error when the status is not 0.
    std::string text;
};

// Nothing when the window is to open.
std::optional<ProgramAnswer> answerArguments(const std::vector<std::string>& args);

} // namespace folioset::app
