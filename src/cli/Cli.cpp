#include "cli/Cli.h"

#include "cli/CommandLine.h"
#include "cli/ConsoleMessageBox.h"
#include "cli/ConsoleView.h"
#include "core/Version.h"
#include "doclist/AddFolder.h"
#include "docx/DurableReplace.h"
#include "headerfooter/BatchApply.h"
#include "headerfooter/Word1.h"

#include <cerrno>
#include <ostream>
#include <utility>

#include <sys/stat.h>

namespace folioset::cli {

namespace {

using headerfooter::ApplyOutcome;
using headerfooter::ApplyResult;
using headerfooter::HeaderFooterAction;

class PathList : public headerfooter::DocumentList {
  public:
    explicit PathList(const std::vector<std::string>& paths) : paths_(paths) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string itemText(int position) const override {
        return paths_.at(static_cast<std::size_t>(position - 1));
    }

  private:
    const std::vector<std::string>& paths_;
};

int usageError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << '\n'
        << "Try '" << kProgramName << " --help' for more information.\n";
    return kExitUsage;
}

std::string documents(int count) {
    return std::to_string(count) + (count == 1 ? " document" : " documents");
}

void printSummary(std::ostream& err, const ApplyResult& result) {
    if (result.outcome == ApplyOutcome::Stopped) {
        err << headerfooter::describeStop(result)
            << " Give --keep-going to go on past a failed document.\n";
        return;
    }
    err << result.succeeded << " of " << documents(result.documents) << " done";
    if (result.failed > 0) {
        err << ", " << result.failed << " failed";
    }
    err << ".\n";
}

// The documents in command-line order, each --folder replaced by what the folder button
// would add for it. A subfolder that cannot be searched is named and passed by, and so is a
// folder without a match; a chosen folder that cannot be searched throws the walk's error.
std::vector<std::string> documentPaths(const CommandLine& commandLine, std::ostream& err) {
    std::vector<std::string> paths;
    const doclist::AddDocument addDocumentToList = [&paths](const std::string& path) {
        paths.push_back(path);
    };
    for (const DocumentSource& source : commandLine.sources) {
        if (!source.folder) {
            paths.push_back(source.path);
            continue;
        }
        const std::size_t before = paths.size();
        const doclist::SkippedFolders skipped =
            doclist::AddDocumentsInFolder(source.path, commandLine.extension, addDocumentToList);
        for (const doclist::SkippedFolder& folder : skipped) {
            err << kProgramName << ": " << folder.path << ": " << folder.reason
                << " Its documents are left out.\n";
        }
        if (paths.size() == before) {
            err << kProgramName << ": " << source.path << ": no document matches *."
                << commandLine.extension << " in this folder or below it.\n";
        }
    }
    return paths;
}

AnswerMode answerMode(bool yes, bool inputIsTerminal) {
    if (yes) {
        return AnswerMode::AlwaysYes;
    }
    return inputIsTerminal ? AnswerMode::Ask : AnswerMode::AlwaysNo;
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const Environment& environment) {
    if (args.empty()) {
        return usageError(err, "no document given.");
    }
    const ParseResult parsed = parseCommandLine(args);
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
    if (commandLine.sources.empty()) {
        return usageError(err, "no document given.");
    }
    if (commandLine.options.header.action == HeaderFooterAction::None &&
        commandLine.options.footer.action == HeaderFooterAction::None) {
        return usageError(err, "nothing to do: give a header or a footer option.");
    }

    // A source that is not there would fail every document in turn; said once, before any.
    for (const auto& [side, option] : {std::pair{&commandLine.options.header, "--header-from"},
                                       std::pair{&commandLine.options.footer, "--footer-from"}}) {
        struct stat status {};
        if (side->action == HeaderFooterAction::UseFromFile && !side->sourcePath.empty() &&
            stat(side->sourcePath.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            return usageError(err, std::string(option) + " " + side->sourcePath +
                                       ": the file does not exist; name a document that does.");
        }
    }

    for (const std::string& warning : parsed.warnings) {
        err << kProgramName << ": warning: " << warning << '\n';
    }

    std::vector<std::string> paths;
    try {
        paths = documentPaths(commandLine, err);
    } catch (const Error& error) {
        err << kProgramName << ": " << error.what() << '\n'
            << "Stopped before any document: a folder could not be searched.\n";
        return kExitDocumentFailed;
    }

    ConsoleMessageBox messageBox(in, err, answerMode(commandLine.yes, environment.inputIsTerminal));
    headerfooter::Word1 word1(environment.factory, messageBox, environment.processes);
    const PathList list(paths);
    const headerfooter::FixedOptions options(commandLine.options);
    ConsoleView view(err, environment.errorIsTerminal);

    docx::setSaveNoteSink(
        [&view](const std::string& path, const std::string& text) { view.note(path, text); });
    const ApplyResult result =
        headerfooter::BatchApply(word1, list, options, view,
                                 headerfooter::ApplyRunOptions{.keepGoing = commandLine.keepGoing});
    docx::setSaveNoteSink(nullptr);
    view.clearBar();

    switch (result.outcome) {
    case ApplyOutcome::Declined:
        err << "Stopped before any document: a word processor is running, or a document is "
               "open in another program. Close it, or give --yes to go on anyway.\n";
        return kExitWordProcessorRunning;
    case ApplyOutcome::NoFiles:
        return kExitDone;
    case ApplyOutcome::Finished:
    case ApplyOutcome::Stopped:
        break;
    }
    printSummary(err, result);
    return result.failed > 0 ? kExitDocumentFailed : kExitDone;
}

} // namespace folioset::cli
