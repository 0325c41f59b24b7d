#pragma once

// What a run would make of a document's first-page header and footer, found by taking the
// run's own steps on the document in memory and closing it without saving: nothing is written.

#include "headerfooter/HeaderFooterOptions.h"
#include "word/Automation.h"

#include <optional>
#include <string>

namespace folioset::headerfooter {

struct SidePreview {
    // The story as it reads now (Selection.Text of the whole story).
    std::string now;
    // As it would read after the run; none when the run leaves the side alone.
    std::optional<std::string> after;
};

struct DocumentPreview {
    SidePreview header;
    SidePreview footer;
};

// Each side as the run reaches it: its source copied first when it takes one, the document
// opened on a new instance of `factory`, the story read, the run's steps taken, the story read
// again, and the instance quit without saving. Raises the Error the run would fail with.
DocumentPreview previewDocument(word::ApplicationFactory& factory, const std::string& path,
                                const HeaderFooterOptions& options);

// The first page's header (seekView wdSeekCurrentPageHeader) or footer of `path` as a copy
// from it takes it, read without saving.
std::string readFirstPageStory(word::ApplicationFactory& factory, const std::string& path,
                               int seekView);

} // namespace folioset::headerfooter
