/*
 * Runs the whole command-line program. `run` parses the arguments and answers help, version and
 * the two journal commands at once. Otherwise it checks usage and gathers the document paths from
 * plain paths, --folder searches and --files-from lists, all before any document is touched. It
 * then hands the paths to BatchApply through a PathList, together with a console message box, a
 * progress view and, unless turned off, a run journal. Every return is one of the exit statuses
 * declared in Cli.h, and the outcome of BatchApply picks which one.
 */
#include "cli/Cli.h"

#include "cli/CommandLine.h"
#include "cli/ConsoleMessageBox.h"
#include "cli/ConsoleView.h"
#include "cli/DryRun.h"
#include "cli/JournalCommands.h"
#include "cli/Wording.h"
#include "core/Version.h"
#include "doclist/AddFolder.h"
#include "headerfooter/BatchApply.h"
#include "headerfooter/Word1.h"
#include "journal/RunJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::cli {

namespace {

using headerfooter::ApplyOutcome;
using headerfooter::ApplyResult;
using headerfooter::HeaderFooterAction;

// Shows the gathered paths to BatchApply as a document list whose positions run from 1 to count(),
// since itemText subtracts one before indexing.
class PathList : public headerfooter::DocumentList {
  public:
    explicit PathList(const std::vector<std::string>& paths) : paths_(paths) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string itemText(int position) const override {
        // at() throws std::out_of_range for position 0 or a position beyond count() instead of
        // reading past the vector.
        return paths_.at(static_cast<std::size_t>(position - 1));
    }

  private:
    // Only a reference is held, so the vector given must outlive the list, as run's local paths
    // does.
    const std::vector<std::string>& paths_;
};

// Prints the message after the program name, adds a pointer to --help, and returns kExitUsage (2)
// so that callers can return it directly.
int usageError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << '\n'
        << "Try '" << kProgramName << " --help' for more information.\n";
    return kExitUsage;
}

void printSummary(std::ostream& err, const ApplyResult& result) {
    // A stopped run is described by describeStop alone, without counts, followed by the
    // --keep-going hint.
    if (result.outcome == ApplyOutcome::Stopped) {
        err << headerfooter::describeStop(result)
            << " Give --keep-going to go on past a failed document.\n";
        return;
    }
    // Example: with 3 succeeded and 1 failed out of 4, this prints 3, "of", the count as
    // documents() words it, " done", then ", 1 failed" and the full stop.
    err << result.succeeded << " of " << documents(static_cast<std::size_t>(result.documents))
        << " done";
    if (result.failed > 0) {
        err << ", " << result.failed << " failed";
    }
    err << ".\n";
}

// The names a --files-from list gives, in its order: one a line, or each ending with NUL.
// Empty names are passed by; nothing else is changed, so a name may hold spaces and, with
// NUL endings, line breaks.
std::vector<std::string> listedNames(const std::string& list, bool nullSeparated,
                                     std::istream& in) {
    // The whole list is read into memory first and split afterwards, so one splitting step serves
    // both standard input and a named file.
    std::string text;
    if (list == "-") {
        char buffer[65536];
        // A short last read sets failbit but still leaves gcount() bytes, so the condition keeps
        // those bytes before the loop ends.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
        }
    } else {
        // O_CLOEXEC keeps the descriptor from being inherited by any program started later through
        // exec.
        const int fd = open(list.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            throw Error(list, "the list of documents cannot be read (" +
                                  std::string(std::strerror(errno)) + ")");
        }
        char buffer[65536];
        ssize_t got = 0;
        // A read interrupted by a signal (EINTR) is tried again. In that case got is -1, so the
        // max keeps the append at zero bytes. The loop ends at end of file (0) or at any other
        // error.
        while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        }
        // errno is saved before close, because close may set it anew.
        const int err = errno;
        close(fd);
        if (got < 0) {
            throw Error(list, "the list of documents cannot be read (" +
                                  std::string(std::strerror(err)) + ")");
        }
    }
    std::vector<std::string> names;
    // Example: "a\n\nb" with line endings gives "a" and "b". A last name with no ending is still
    // taken, because find's npos is clamped to the text's size.
    const char end = nullSeparated ? '\0' : '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = std::min(text.find(end, start), text.size());
        if (stop > start) {
            names.push_back(text.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return names;
}

// The documents in command-line order, each --folder replaced by what the folder button
// would add for it and each --files-from by the names it lists. A subfolder that cannot be
// searched is named and passed by, and so is a folder without a match; a chosen folder that
// cannot be searched, or a list that cannot be read, throws, and `stopped` then says which.
std::vector<std::string> documentPaths(const CommandLine& commandLine, std::istream& in,
                                       std::ostream& err, std::string& stopped) {
    std::vector<std::string> paths;
    // The folder search hands each path it finds to this callback, which appends it in the order
    // found.
    const doclist::AddDocument addDocumentToList = [&paths](const std::string& path) {
        paths.push_back(path);
    };
    for (const DocumentSource& source : commandLine.sources) {
        if (source.kind == DocumentSource::Kind::Document) {
            paths.push_back(source.path);
            continue;
        }
        // The count taken before this source lets a source that added nothing be recognised and
        // named.
        const std::size_t before = paths.size();
        if (source.kind == DocumentSource::Kind::List) {
            // Set before the call that may throw, so that run can say which kind of source stopped
            // it.
            stopped = "a list of documents could not be read.";
            for (std::string& name : listedNames(source.path, commandLine.nullSeparated, in)) {
                paths.push_back(std::move(name));
            }
            if (paths.size() == before) {
                err << kProgramName << ": " << source.path << ": the list names no document.\n";
            }
            continue;
        }
        // Overwritten for each source, so it always names the kind of the source being handled
        // when an exception escapes.
        stopped = "a folder could not be searched.";
        const doclist::SkippedFolders skipped =
            doclist::AddDocumentsInFolder(source.path, commandLine.extension, addDocumentToList);
        for (const doclist::SkippedFolder& folder : skipped) {
            err << kProgramName << ": " << folder.path << ": " << folder.reason
                << " Its documents are left out.\n";
        }
        // An empty result is only reported; the run goes on with the other sources.
        if (paths.size() == before) {
            err << kProgramName << ": " << source.path << ": no document matches *."
                << commandLine.extension << " in this folder or below it.\n";
        }
    }
    return paths;
}

// True when some --files-from reads standard input, which then has nothing left to answer the
// word-processor question with.
bool readsListFromInput(const CommandLine& commandLine) {
    return std::any_of(commandLine.sources.begin(), commandLine.sources.end(),
                       [](const DocumentSource& source) {
                           return source.kind == DocumentSource::Kind::List && source.path == "-";
                       });
}

// --yes wins. Otherwise the question is asked only on a terminal, and the answer is No everywhere
// else.
AnswerMode answerMode(bool yes, bool inputIsTerminal) {
    if (yes) {
        return AnswerMode::AlwaysYes;
    }
    return inputIsTerminal ? AnswerMode::Ask : AnswerMode::AlwaysNo;
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const Environment& environment) {
    // With no arguments at all, the usage error is given without parsing.
    if (args.empty()) {
        return usageError(err, "no document given.");
    }
    const ParseResult parsed = parseCommandLine(args);
    // A parse error is reported before --help is looked at, so "--help --bogus" is a usage error.
    if (!parsed.error.empty()) {
        return usageError(err, parsed.error);
    }
    const CommandLine& commandLine = parsed.commandLine;
    if (commandLine.help) {
        out << helpText();
        return kExitDone;
    }
    if (commandLine.version) {
        out << kProgramName << ' ' << kVersion << '\n';
        return kExitDone;
    }
    // The journal commands return here, before any of the document and option checks below.
    if (commandLine.listRuns) {
        return listRuns(environment.stateFolder, out, err);
    }
    if (commandLine.undo) {
        return undoRun(environment.stateFolder, *commandLine.undo, err);
    }
    // Reached only without --undo and --list-runs; the parser refuses documents given with either
    // of them.
    if (commandLine.sources.empty()) {
        return usageError(err, "no document given.");
    }
    // --dry-run alone is allowed, because it only reports.
    if (commandLine.options.header.action == HeaderFooterAction::None &&
        commandLine.options.footer.action == HeaderFooterAction::None && !commandLine.dryRun) {
        return usageError(err, "nothing to do: give a header or a footer option.");
    }

    // A source that is not there would fail every document in turn; said once, before any.
    for (const auto& [side, option] : {std::pair{&commandLine.options.header, "--header-from"},
                                       std::pair{&commandLine.options.footer, "--footer-from"}}) {
        struct stat status {};
        // Only a missing file or a missing path component stops the run here. Other stat failures,
        // such as a denied permission, are passed through and left to each document's handling.
        if (side->action == HeaderFooterAction::UseFromFile && !side->sourcePath.empty() &&
            stat(side->sourcePath.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            return usageError(err, std::string(option) + " " + side->sourcePath +
                                       ": the file does not exist; name a document that does.");
        }
    }

    // Warnings are shown only after usage has passed every check.
    for (const std::string& warning : parsed.warnings) {
        err << kProgramName << ": warning: " << warning << '\n';
    }

    std::vector<std::string> paths;
    std::string stopped;
    try {
        paths = documentPaths(commandLine, in, err, stopped);
    } catch (const Error& error) {
        // No document has been touched yet; the exit is kExitDocumentFailed (1), as the help text
        // states.
        err << kProgramName << ": " << headerfooter::asSentence(error.what()) << '\n'
            << "Stopped before any document: " << stopped << '\n';
        return kExitDocumentFailed;
    }

    // A dry run returns before the message box and the journal are created, so it keeps no
    // journal.
    if (commandLine.dryRun) {
        return runDryRun(paths, commandLine, environment, out, err);
    }

    // Standard input that gave the list of documents has nothing left to answer with.
    ConsoleMessageBox messageBox(in, err,
                                 answerMode(commandLine.yes, environment.inputIsTerminal &&
                                                                 !readsListFromInput(commandLine)));
    headerfooter::Word1 word1(environment.factory, messageBox, environment.processes);
    // PathList keeps a reference to paths, which stays alive until run returns.
    const PathList list(paths);
    const headerfooter::FixedOptions options(commandLine.options);
    ConsoleView view(err, environment.errorIsTerminal);

    std::optional<journal::RunJournal> runJournal;
    // No journal is kept with --no-journal or when stateFolder is empty.
    if (!commandLine.noJournal && !environment.stateFolder.empty()) {
        runJournal.emplace(environment.stateFolder,
                           journal::RunDescription{
                               kProgramName, headerfooter::asCommandLine(commandLine.options)});
    }
    ApplyResult result;
    {
        // The block ends journalInUse's lifetime as soon as BatchApply returns, before the bar is
        // cleared and the summary is printed.
        const journal::JournalInUse journalInUse(runJournal ? &*runJournal : nullptr);
        result = headerfooter::BatchApply(
            word1, list, options, view,
            headerfooter::ApplyRunOptions{.keepGoing = commandLine.keepGoing});
    }
    // Done before any summary line is written to err.
    view.clearBar();

    switch (result.outcome) {
    case ApplyOutcome::Declined:
        err << "Stopped before any document: a word processor is running, or a document is "
               "open in another program. Close it, or give --yes to go on anyway.\n";
        return kExitWordProcessorRunning;
    // Nothing is printed and the exit is 0.
    case ApplyOutcome::NoFiles:
        return kExitDone;
    case ApplyOutcome::Finished:
    case ApplyOutcome::Stopped:
        break;
    }
    printSummary(err, result);
    // Only a journal that received a name is reported; an empty name prints nothing.
    if (runJournal && !runJournal->name().empty()) {
        err << "The run is kept as " << runJournal->name() << "; '" << kProgramName
            << " --undo' puts its documents back.\n";
    }
    // Any failed document gives 1, even when others succeeded.
    return result.failed > 0 ? kExitDocumentFailed : kExitDone;
}

} // namespace folioset::cli
