#pragma once

// --list-runs and --undo: what the journal of past runs offers on the command line.

#include <iosfwd>
#include <string>

namespace folioset::cli {

// Prints the kept runs, newest first, to `out`. Returns the exit status.
int listRuns(const std::string& stateFolder, std::ostream& out, std::ostream& err);

// Puts back the documents of run `name` (the newest not undone when empty): a line per
// document and a summary on `err`. Returns the exit status: 1 when a document was left as it
// was, or there was nothing to undo.
int undoRun(const std::string& stateFolder, const std::string& name, std::ostream& err);

} // namespace folioset::cli
