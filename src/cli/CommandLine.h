#pragma once

#include "headerfooter/HeaderFooterOptions.h"

#include <string>
#include <vector>

namespace folioset::cli {

// An argument that names documents: one document's path, or a folder (--folder) whose
// documents take its place as the window's folder button would add them.
struct DocumentSource {
    std::string path;
    bool folder = false;
};

struct CommandLine {
    headerfooter::HeaderFooterOptions options;
    // In command-line order.
    std::vector<DocumentSource> sources;
    // What every --folder looks for, as the folder button's prompt takes it.
    std::string extension = "doc";
    bool yes = false;
    bool keepGoing = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CommandLine commandLine;
    // Empty when the arguments make sense; otherwise one sentence saying what is wrong.
    std::string error;
    // Sentences to show once before the run (text with characters a document cannot hold).
    std::vector<std::string> warnings;
};

// `args` are the arguments after the program name. TEXT and FILE values are taken verbatim,
// even when they begin with a dash.
ParseResult parseCommandLine(const std::vector<std::string>& args);

std::string helpText();

} // namespace folioset::cli
