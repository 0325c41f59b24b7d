#pragma once

#include "cli/Cli.h"
#include "cli/CommandLine.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace folioset::cli {

// --dry-run: for each document in order, its format and the engine that edits it, and its
// first-page header and footer as they read now and as the run would leave them, found by
// taking the run's steps on the document in memory; nothing is written. A document the run
// would refuse is reported with the reason, and the others are still previewed. The report
// goes to `out`, the summary and a source that cannot be read to `err`. Returns kExitDone when
// every document could be previewed, else kExitDocumentFailed.
int runDryRun(const std::vector<std::string>& paths, const CommandLine& commandLine,
              const Environment& environment, std::ostream& out, std::ostream& err);

// `text` in double quotes, with a backslash escape for a quote, a backslash, a paragraph
// break (\n), a tab (\t), a line break (\v) and any other control character (\xHH).
std::string quoteStoryText(const std::string& text);

} // namespace folioset::cli
