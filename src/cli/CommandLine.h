#pragma once

#include "headerfooter/HeaderFooterOptions.h"

#include <string>
#include <vector>

namespace folioset::cli {

struct CommandLine {
    headerfooter::HeaderFooterOptions options;
    std::vector<std::string> paths;
    bool yes = false;
    bool keepGoing = false;
    bool help = false;
};

struct ParseResult {
    CommandLine commandLine;
    // Empty when the arguments make sense; otherwise one sentence saying what is wrong.
    std::string error;
};

// `args` are the arguments after the program name. TEXT and FILE values are taken verbatim,
// even when they begin with a dash.
ParseResult parseCommandLine(const std::vector<std::string>& args);

std::string helpText();

} // namespace folioset::cli
