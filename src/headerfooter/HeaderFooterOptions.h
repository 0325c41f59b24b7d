#pragma once

#include <string>

namespace folioset::headerfooter {

enum class HeaderFooterAction {
    // Type the text at the end of the existing header or footer.
    Append,
    // Clear the existing header or footer, then type the text.
    Replace,
    // Clear the existing header or footer and paste the one found in the source document.
    UseFromFile,
    // Leave the side alone.
    None,
};

// What the Apply run does to one side of every document. `text` matters for Append and
// Replace only, `sourcePath` for UseFromFile only; both are taken verbatim.
struct HeaderFooterSide {
    HeaderFooterAction action = HeaderFooterAction::None;
    std::string text;
    std::string sourcePath;

    friend bool operator==(const HeaderFooterSide&, const HeaderFooterSide&) = default;
};

struct HeaderFooterOptions {
    HeaderFooterSide header;
    HeaderFooterSide footer;

    friend bool operator==(const HeaderFooterOptions&, const HeaderFooterOptions&) = default;
};

// The options as folioset-cli takes them, quoted for a POSIX shell: what a run's journal says
// was done ("--header-append ' - Draft' --footer-from letterhead.docx").
std::string asCommandLine(const HeaderFooterOptions& options);

// The controls of one frame ("Header" or "Footer") as the window holds them: the three option
// buttons of its group, the multi-line text box and the source path box.
struct SideControls {
    bool appendSelected = false;
    bool replaceSelected = false;
    bool useFromFileSelected = false;
    std::string text;
    std::string sourcePath;
};

// The first selected option in the order append, clear-and-use, use-from-file decides; with
// none selected the side is left alone. Nothing is trimmed or validated.
HeaderFooterSide deriveSide(const SideControls& controls);

} // namespace folioset::headerfooter
