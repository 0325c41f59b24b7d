#include "headerfooter/Preview.h"

#include "headerfooter/StorySteps.h"

namespace folioset::headerfooter {

namespace {

std::string wholeStoryText(word::Selection& selection) {
    selection.wholeStory();
    return selection.text();
}

// The steps the run takes for `side`, its source copied first; none for a side left alone.
EditSteps prepareSteps(word::ApplicationFactory& factory, const HeaderFooterSide& side,
                       int seekView) {
    switch (side.action) {
    case HeaderFooterAction::Append:
        return appendSteps(side.text);
    case HeaderFooterAction::Replace:
        return replaceSteps(side.text);
    case HeaderFooterAction::UseFromFile:
        copyStory(factory, side.sourcePath, seekView);
        return pasteSteps(seekView);
    case HeaderFooterAction::None:
        break;
    }
    return {};
}

SidePreview previewSide(word::ApplicationFactory& factory, const std::string& path,
                        const HeaderFooterSide& side, int seekView) {
    const EditSteps steps = prepareSteps(factory, side, seekView);
    OpenedDocument opened = openForEditing(factory, path, seekView);
    word::Selection& selection = opened.document->activeWindow().selection();
    SidePreview preview;
    // Every set of steps begins by placing the insertion point (the story's end, or the whole
    // story), so selecting the story to read it first changes nothing of what they do.
    preview.now = wholeStoryText(selection);
    if (steps) {
        steps(selection);
        preview.after = wholeStoryText(selection);
    }
    closeWithoutSaving(opened);
    return preview;
}

} // namespace

DocumentPreview previewDocument(word::ApplicationFactory& factory, const std::string& path,
                                const HeaderFooterOptions& options) {
    DocumentPreview preview;
    preview.header = previewSide(factory, path, options.header, word::wdSeekCurrentPageHeader);
    preview.footer = previewSide(factory, path, options.footer, word::wdSeekCurrentPageFooter);
    return preview;
}

std::string readFirstPageStory(word::ApplicationFactory& factory, const std::string& path,
                               int seekView) {
    OpenedDocument opened = openForEditing(factory, path, seekView);
    std::string text = wholeStoryText(opened.document->activeWindow().activePane().selection());
    closeWithoutSaving(opened);
    return text;
}

} // namespace folioset::headerfooter
