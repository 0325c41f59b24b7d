/*
 * Turns the window's per-side controls into options, and turns options back into a folioset-cli
 * command line. deriveSide fills only the field the chosen action uses, and asCommandLine renders
 * each side through sideAsCommandLine, which quotes every value with shellQuoted.
 */
#include "headerfooter/HeaderFooterOptions.h"

#include <string>

namespace folioset::headerfooter {

HeaderFooterSide deriveSide(const SideControls& controls) {
    HeaderFooterSide side;
    // Append wins over Replace, and Replace wins over UseFromFile; with no button set, the side
    // keeps its default action None and empty strings.
    if (controls.appendSelected) {
        side.action = HeaderFooterAction::Append;
        side.text = controls.text;
    } else if (controls.replaceSelected) {
        side.action = HeaderFooterAction::Replace;
        side.text = controls.text;
    } else if (controls.useFromFileSelected) {
        side.action = HeaderFooterAction::UseFromFile;
        side.sourcePath = controls.sourcePath;
    }
    return side;
}

namespace {

// Bare when every character is one a shell leaves alone, otherwise in single quotes.
std::string shellQuoted(const std::string& text) {
    // Empty text is never bare, so it becomes '' and still stands as one argument.
    const bool bare = !text.empty() &&
                      text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789_-+=.,/:@%") == std::string::npos;
    if (bare) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // A quote closes the quoting, adds an escaped quote and reopens it: it's becomes
        // 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string sideAsCommandLine(const char* side, const HeaderFooterSide& options) {
    switch (options.action) {
    case HeaderFooterAction::Append:
        return std::string("--") + side + "-append " + shellQuoted(options.text);
    case HeaderFooterAction::Replace:
        return std::string("--") + side + "-replace " + shellQuoted(options.text);
    case HeaderFooterAction::UseFromFile:
        return std::string("--") + side + "-from " + shellQuoted(options.sourcePath);
    case HeaderFooterAction::None:
        break;
    }
    return {};
}

} // namespace

std::string asCommandLine(const HeaderFooterOptions& options) {
    const std::string header = sideAsCommandLine("header", options.header);
    const std::string footer = sideAsCommandLine("footer", options.footer);
    // A side left alone gives an empty string, so the space goes in only when both sides give
    // flags: header None with footer from letterhead.docx yields just --footer-from
    // letterhead.docx.
    return header.empty() || footer.empty() ? header + footer : header + " " + footer;
}

} // namespace folioset::headerfooter
