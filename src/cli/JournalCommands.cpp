/*
 * Backs the journal commands. Both first check that a state folder is known, since an empty one
 * means no journal is kept. listRuns prints the kept runs as a table whose columns fit the widest
 * name and program. undoRun hands the run to journal::undoRun with a callback that reports each
 * document as it is handled, then prints a summary that counts restored and already-restored
 * documents together.
 */
#include "cli/JournalCommands.h"

#include "cli/Cli.h"
#include "cli/Wording.h"
#include "core/Error.h"
#include "journal/RunFile.h"
#include "journal/UndoRun.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <vector>

namespace folioset::cli {

namespace {

constexpr const char* kNoJournal =
    "no journal of runs is kept, because neither XDG_STATE_HOME nor HOME names a folder.";

} // namespace

int listRuns(const std::string& stateFolder, std::ostream& out, std::ostream& err) {
    if (stateFolder.empty()) {
        err << kProgramName << ": " << kNoJournal << '\n';
        return kExitDocumentFailed;
    }
    const std::vector<journal::RunInfo> runs = journal::keptRuns(stateFolder);
    // Having no run to list is not a failure.
    if (runs.empty()) {
        err << kProgramName << ": no run is kept in " << journal::runsFolder(stateFolder) << ".\n";
        return kExitDone;
    }
    // 3 and 7 are the lengths of "RUN" and "PROGRAM", so those columns are never narrower than
    // their headings.
    std::size_t nameWidth = 3;
    std::size_t programWidth = 7;
    for (const journal::RunInfo& run : runs) {
        nameWidth = std::max(nameWidth, run.name.size());
        programWidth = std::max(programWidth, run.program.size());
    }
    const auto row = [&](const std::string& name, const std::string& started,
                         const std::string& program, const std::string& count,
                         const std::string& undone, const std::string& options) {
        // The fixed widths fit the other headings: 9 is the length of "DOCUMENTS" and 6 of
        // "UNDONE". Counts are right-aligned, and options come last, unpadded.
        out << std::left << std::setw(static_cast<int>(nameWidth)) << name << "  " << std::setw(20)
            << started << "  " << std::setw(static_cast<int>(programWidth)) << program << "  "
            << std::right << std::setw(9) << count << "  " << std::left << std::setw(6) << undone
            << "  " << options << '\n';
    };
    row("RUN", "STARTED (UTC)", "PROGRAM", "DOCUMENTS", "UNDONE", "OPTIONS");
    for (const journal::RunInfo& run : runs) {
        row(run.name, run.started, run.program, std::to_string(run.documents),
            run.undone ? "yes" : "no", run.options);
    }
    return kExitDone;
}

int undoRun(const std::string& stateFolder, const std::string& name, std::ostream& err) {
    if (stateFolder.empty()) {
        err << kProgramName << ": " << kNoJournal << '\n';
        return kExitDocumentFailed;
    }
    journal::UndoResult result;
    try {
        // An Error thrown by the journal ends the command with a failing status and no summary.
        result = journal::undoRun(
            stateFolder, name, [&err](const journal::UndoStep& step, int position, int count) {
                switch (step.outcome) {
                case journal::UndoOutcome::Restored:
                    err << '[' << position << '/' << count << "] " << step.path << ": put back.\n";
                    break;
                case journal::UndoOutcome::AlreadyBack:
                    err << '[' << position << '/' << count << "] " << step.path
                        << ": already as before the run.\n";
                    break;
                // A document left alone is reported like an error, with the program's name and the
                // reason, not as a progress line.
                case journal::UndoOutcome::LeftAlone:
                    err << kProgramName << ": " << step.path << ": " << step.reason << ".\n";
                    break;
                }
            });
    } catch (const Error& error) {
        err << kProgramName << ": " << error.what() << ".\n";
        return kExitDocumentFailed;
    }
    // With 4 documents, 2 restored, 1 already back and 1 left alone, this reads "Run <name>: 3 of
    // 4 documents as before the run, 1 left as it was.", and the status is a failure.
    err << "Run " << result.run << ": " << result.restored + result.alreadyBack << " of "
        << documents(static_cast<std::size_t>(result.documents)) << " as before the run";
    if (result.leftAlone > 0) {
        err << ", " << result.leftAlone << " left as "
            << (result.leftAlone == 1 ? "it was" : "they were");
    }
    err << ".\n";
    return result.leftAlone > 0 ? kExitDocumentFailed : kExitDone;
}

} // namespace folioset::cli
