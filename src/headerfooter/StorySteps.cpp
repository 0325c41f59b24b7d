/*
 * Opens, edits and closes Word documents through the automation members. openForEditing must come
 * first: it starts the instance, moves the insertion point into the chosen story, and keeps the
 * old view type so the caller can restore it. The EditSteps factories then act on that selection,
 * and closeWithoutSaving ends the instance.
 */
#include "headerfooter/StorySteps.h"

#include <utility>

namespace folioset::headerfooter {

OpenedDocument openForEditing(word::ApplicationFactory& factory, const std::string& path,
                              int seekView) {
    OpenedDocument opened;
    opened.application = factory.createApplication();
    opened.document = &opened.application->documents().open(path);
    opened.document->pageSetup().setOddAndEvenPagesHeaderFooter(false);
    // Read before switching to print layout, since this is the value later restored.
    opened.keptViewType = opened.document->activeWindow().view().type();
    opened.document->activeWindow().view().setType(word::wdPrintView);
    opened.document->activeWindow().activePane().view().setSeekView(seekView);
    return opened;
}

void closeWithoutSaving(OpenedDocument& opened) {
    // With the document marked saved and alerts off, quitting asks nothing and writes nothing.
    opened.application->activeDocument().setSaved(true);
    opened.application->application().setDisplayAlerts(false);
    opened.application->quit();
}

void copyStory(word::ApplicationFactory& factory, const std::string& sourcePath, int seekView) {
    OpenedDocument opened = openForEditing(factory, sourcePath, seekView);
    word::Window& window = opened.document->activeWindow();
    word::Selection& selection = window.activePane().selection();
    selection.wholeStory();
    selection.copy();
    // The header or footer pane is not left first: nothing is saved anyway.
    window.view().setType(opened.keptViewType);
    closeWithoutSaving(opened);
}

EditSteps appendSteps(std::string text) {
    return [text = std::move(text)](word::Selection& selection) {
        selection.endKey(word::wdStory);
        selection.typeText(text);
    };
}

EditSteps replaceSteps(std::string text) {
    return [text = std::move(text)](word::Selection& selection) {
        selection.wholeStory();
        // With the whole story selected, one backspace deletes it, so the typed text replaces the
        // story rather than following it.
        selection.typeBackspace();
        selection.typeText(text);
    };
}

EditSteps pasteSteps(int seekView) {
    if (seekView == word::wdSeekCurrentPageFooter) {
        return [](word::Selection& selection) {
            selection.wholeStory();
            selection.typeBackspace();
            // Only the footer clears the formatting at the insertion point before pasting; the
            // header pastes straight in.
            selection.clearFormatting();
            selection.paste();
        };
    }
    return [](word::Selection& selection) {
        selection.wholeStory();
        selection.typeBackspace();
        selection.paste();
    };
}

} // namespace folioset::headerfooter
