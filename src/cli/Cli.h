#pragma once

#include "headerfooter/ProcessSource.h"
#include "word/Automation.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace folioset::cli {

// Every message of the program begins with its name, as GNU programs do.
inline constexpr const char* kProgramName = "folioset-cli";

inline constexpr int kExitDone = 0;
inline constexpr int kExitDocumentFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWordProcessorRunning = 3;

// What the program takes from the system, so that tests can put their own in its place.
struct Environment {
    word::ApplicationFactory& factory;
    const headerfooter::ProcessSource& processes;
    // Standard input is a terminal: the word processor question can be asked.
    bool inputIsTerminal = false;
    // Standard error is a terminal: progress is a bar redrawn in place.
    bool errorIsTerminal = false;
    // Where the journal of runs is kept (journal::defaultStateFolder()); empty keeps none.
    std::string stateFolder;
};

// The whole of folioset-cli. `args` are the arguments after the program name; help goes to
// `out`, progress, messages and the summary to `err`. Returns the exit status.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const Environment& environment);

} // namespace folioset::cli
