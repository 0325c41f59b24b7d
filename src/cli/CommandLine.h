#pragma once

#include "headerfooter/HeaderFooterOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace folioset::cli {

// An argument that names documents: one document's path, a folder (--folder) whose documents
// take its place as the window's folder button would add them, or a file (--files-from) that
// lists documents, "-" for standard input.
struct DocumentSource {
    enum class Kind { Document, Folder, List };
    std::string path;
    Kind kind = Kind::Document;
};

struct CommandLine {
    headerfooter::HeaderFooterOptions options;
    // In command-line order.
    std::vector<DocumentSource> sources;
    // What every --folder looks for, as the folder button's prompt takes it.
    std::string extension = "doc";
    bool yes = false;
    bool keepGoing = false;
    // The names in every --files-from list end with NUL instead of a line break.
    bool nullSeparated = false;
    // Writes nothing: says what each document holds now and what it would hold after the run.
    bool dryRun = false;
    // The run keeps no way back (no journal).
    bool noJournal = false;
    // Puts back the documents of a run (--undo): the run named, or the newest not undone when
    // empty.
    std::optional<std::string> undo;
    bool listRuns = false;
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
