/*
 * Previews a run without writing anything. runDryRun first reads each source document that a side
 * takes its story from, once per file, and stops at the first one that cannot be read. It then
 * previews every listed document, counting refusals but carrying on. Both kinds of reading go
 * through the factory in the Environment, and previewDocument takes the run's steps in memory. The
 * report goes to `out`, which is flushed before the summary on `err`, so the report is out before
 * the summary appears.
 */
#include "cli/DryRun.h"

#include "cli/Wording.h"

#include "core/Error.h"
#include "engine/EditedFormat.h"
#include "headerfooter/BatchApply.h"
#include "headerfooter/Preview.h"

#include <array>
#include <exception>
#include <optional>
#include <ostream>

namespace folioset::cli {

namespace {

using headerfooter::HeaderFooterAction;
using headerfooter::HeaderFooterSide;

// The reason alone when it concerns `path` itself, else with the file it concerns; always a
// sentence.
std::string reasonFor(const std::string& path, const Error& error) {
    // When the error names a file other than `path`, what() gives "<other>: <reason>" so the user
    // sees which file failed. Otherwise the reason alone is used, since `path` already heads the
    // line.
    return headerfooter::asSentence(
        error.path().empty() || error.path() == path ? error.reason() : std::string(error.what()));
}

std::string engineOf(docx::FileFormat format) {
    // Decides which engine the report names as reading or editing a file of this format.
    return engine::editedThroughOffice(format) ? "LibreOffice" : "Folioset";
}

// One source file and which of the two sides take their story from it.
struct Source {
    std::string path;
    bool header = false;
    bool footer = false;
};

// The documents the sides take their stories from, in the order header, footer, each once.
std::vector<Source> sourcesOf(const headerfooter::HeaderFooterOptions& options) {
    std::vector<Source> sources;
    const auto add = [&sources](const HeaderFooterSide& side, bool header) {
        if (side.action != HeaderFooterAction::UseFromFile) {
            return;
        }
        // At most two sides are added, so comparing with the first entry is enough. Header and
        // footer both from a.docx give one Source with both flags; header from a.docx and footer
        // from b.docx give two.
        if (sources.empty() || sources.front().path != side.sourcePath) {
            sources.push_back({side.sourcePath});
        }
        (header ? sources.back().header : sources.back().footer) = true;
    };
    add(options.header, true);
    add(options.footer, false);
    return sources;
}

// Prints the source's stories; false, with the reason on `err`, when it cannot be read.
bool printSource(const Source& source, word::ApplicationFactory& factory, std::ostream& out,
                 std::ostream& err) {
    // Held outside the try so that both kinds of exception reach the one report below.
    std::optional<Error> failure;
    try {
        // The format is found first, so a file whose format is refused fails before any story is
        // read.
        const docx::FileFormat format = engine::editableFormat(source.path);
        std::vector<std::pair<const char*, std::string>> stories;
        if (source.header) {
            stories.emplace_back("header",
                                 headerfooter::readFirstPageStory(factory, source.path,
                                                                  word::wdSeekCurrentPageHeader));
        }
        if (source.footer) {
            stories.emplace_back("footer",
                                 headerfooter::readFirstPageStory(factory, source.path,
                                                                  word::wdSeekCurrentPageFooter));
        }
        // Printed only once every story has been read, so a source that fails partway leaves no
        // half report on `out`.
        out << source.path << ": " << docx::formatName(format) << ", read by " << engineOf(format)
            << " ("
            << (source.header && source.footer ? "header and footer"
                : source.header                ? "header"
                                               : "footer")
            << " source)\n";
        for (const auto& [side, text] : stories) {
            out << "  " << side << ": " << quoteStoryText(text) << '\n';
        }
        return true;
    } catch (const Error& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = Error(source.path, error.what());
    }
    // When a file supplies both sides, the message names the header.
    err << kProgramName << ": " << source.path << ": " << reasonFor(source.path, *failure) << '\n'
        << "Stopped before any document: every document would take its "
        << (source.header ? "header" : "footer") << " from this file.\n";
    return false;
}

void printSide(std::ostream& out, const char* side, const headerfooter::SidePreview& preview) {
    out << "  " << side << " now:   " << quoteStoryText(preview.now) << '\n'
        << "  " << side
        << " after: " << (preview.after ? quoteStoryText(*preview.after) : std::string("unchanged"))
        << '\n';
}

// Previews one document; false when the run would refuse it. A refused document's format is
// left unsaid: a file that cannot be read is taken for a .docx until the reader says why not.
bool printDocument(const std::string& path, const CommandLine& commandLine,
                   word::ApplicationFactory& factory, std::ostream& out) {
    try {
        // The format and the whole preview are found before anything is printed, so a refused
        // document gets only its refusal line.
        const docx::FileFormat format = engine::editableFormat(path);
        const headerfooter::DocumentPreview preview =
            headerfooter::previewDocument(factory, path, commandLine.options);
        out << path << ": " << docx::formatName(format) << ", edited by " << engineOf(format)
            << '\n';
        printSide(out, "header", preview.header);
        printSide(out, "footer", preview.footer);
        return true;
    } catch (const Error& error) {
        out << path << ": would be refused: " << reasonFor(path, error) << '\n';
    } catch (const std::exception& error) {
        // Not a fault the engine foresaw, but still this document's refusal to report.
        out << path << ": would be refused: " << reasonFor(path, Error(path, error.what())) << '\n';
    }
    return false;
}

} // namespace

std::string quoteStoryText(const std::string& text) {
    static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\v':
            quoted += "\\v";
            break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            // Remaining C0 controls and DEL become \xHH: byte 0x07 gives "\x07", a carriage return
            // (0x0D) gives "\x0D". Bytes from 0x80 up pass through as they are, so UTF-8
            // characters print unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                quoted += "\\x";
                // The high four bits pick the first digit, the low four the second.
                quoted += hex.at(byte >> 4U);
                quoted += hex.at(byte & 0x0FU);
            } else {
                quoted += c;
            }
        }
        }
    }
    quoted += '"';
    return quoted;
}

int runDryRun(const std::vector<std::string>& paths, const CommandLine& commandLine,
              const Environment& environment, std::ostream& out, std::ostream& err) {
    // An unreadable source stops the dry run before any document is previewed, with a failing
    // status.
    for (const Source& source : sourcesOf(commandLine.options)) {
        if (!printSource(source, environment.factory, out, err)) {
            return kExitDocumentFailed;
        }
    }
    std::size_t refused = 0;
    for (const std::string& path : paths) {
        if (!printDocument(path, commandLine, environment.factory, out)) {
            ++refused;
        }
    }
    out.flush();
    // With no documents there is no summary line, only whatever sources were printed.
    if (paths.empty()) {
        return kExitDone;
    }
    if (refused == 0) {
        err << documents(paths.size()) << " previewed; nothing was written.\n";
        return kExitDone;
    }
    // With 5 documents and 2 refused this reads "3 of 5 documents previewed, 2 would be refused;
    // nothing was written." and the status is a failure.
    err << paths.size() - refused << " of " << documents(paths.size()) << " previewed, " << refused
        << " would be refused; nothing was written.\n";
    return kExitDocumentFailed;
}

} // namespace folioset::cli
