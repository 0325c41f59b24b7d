/*
 * Answers the window program's command line before any window is made: help or version text with
 * status 0, an unknown-option message with status 2, or nothing, in which case the window opens.
 */
#include "app/ProgramArguments.h"

#include "core/Version.h"

namespace folioset::app {

namespace {

constexpr const char* kUsage = R"(Usage: folioset [--help] [--version]

Opens the Folioset window: collect Word documents in a list, choose for the header and for the
footer whether to append a text, replace it with a text, or take it from another document, and
press Apply! to edit every listed document in place. The header and footer edited are those the
first page shows, and different odd and even pages are switched off, so even pages show the same
header and footer as odd ones.

  -h, --help     show this help and exit
      --version  show the version and exit

The window needs a display (DISPLAY or WAYLAND_DISPLAY); without one, run it under a virtual
display (xvfb-run -a folioset). The same edits from scripts: folioset-cli --help.
)";

} // namespace

std::optional<ProgramAnswer> answerArguments(const std::vector<std::string>& args) {
    // Help and version are searched across all arguments first, so either wins over an unknown
    // option anywhere; for example "--bogus --help" prints help, and the first of the two in order
    // answers.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return ProgramAnswer{0, kUsage};
        }
        if (arg == "--version") {
            return ProgramAnswer{0, std::string("folioset ") + kVersion + "\n"};
        }
    }
    for (const std::string& arg : args) {
        // Only double-dash arguments count as unknown, so single-dash toolkit options such as
        // -platform pass through.
        if (arg.starts_with("--")) {
            return ProgramAnswer{2, "folioset: unknown option " + arg +
                                        ".\nTry 'folioset --help' for more information.\n"};
        }
    }
    return std::nullopt;
}

} // namespace folioset::app
