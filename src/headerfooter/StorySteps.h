#pragma once

// The steps of the header and footer operations through the automation members, shared by the
// run that saves (Word1) and the preview that saves nothing (Preview), so that both take the
// same ones.

#include "word/Automation.h"

#include <functional>
#include <memory>
#include <string>

namespace folioset::headerfooter {

// What an operation does at the insertion point once it is in the header or footer.
using EditSteps = std::function<void(word::Selection&)>;

struct OpenedDocument {
    std::unique_ptr<word::Application> application;
    word::Document* document = nullptr;
    int keptViewType = 0;
};

// The opening steps shared by every operation: a new instance of `factory`, open, one header
// and footer for odd and even pages, print layout, insertion point into the header (seekView
// wdSeekCurrentPageHeader) or footer (wdSeekCurrentPageFooter) of the first page.
OpenedDocument openForEditing(word::ApplicationFactory& factory, const std::string& path,
                              int seekView);

// Marks the document unchanged and quits its instance: nothing is written.
void closeWithoutSaving(OpenedDocument& opened);

// Selection.Copy of the whole header or footer story of `sourcePath` onto the clipboard of
// `factory`, the source closed without saving.
void copyStory(word::ApplicationFactory& factory, const std::string& sourcePath, int seekView);

// Types `text` at the end of the story.
EditSteps appendSteps(std::string text);
// Deletes the whole story, then types `text`.
EditSteps replaceSteps(std::string text);
// Deletes the whole story and pastes the clipboard in its place; the footer's paste clears the
// formatting at the insertion point first.
EditSteps pasteSteps(int seekView);

} // namespace folioset::headerfooter
