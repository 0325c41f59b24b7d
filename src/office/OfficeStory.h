#pragma once

// Editing the first page's header or footer of a document open in LibreOffice Writer: the page
// style of the first page, its header or footer text (the first-page one when that page has its
// own), and a text cursor in it. Mirrors the .docx StoryEditor.

#include <string>
#include <string_view>

#include "office/Uno.h"
#include "word/FirstSection.h"

namespace folioset::office {

class OfficeStory {
  public:
    OfficeStory(const uno::Reference<css::lang::XComponent>& document, word::StoryKind kind);

    word::StoryKind kind() const { return kind_; }
    // The story's text, or null when the page style has that header or footer turned off.
    uno::Reference<css::text::XText> text() const { return text_; }
    // Turns the header or footer on when it is off.
    void ensureText();

    void selectWholeStory();
    void moveToEnd();
    void type(std::string_view utf8Text);
    void deleteBackward();
    void clearFormatting();
    // The whole story's text after selectWholeStory, as the .docx engine's StoryEditor reads
    // it; empty for an insertion point and for a story that is off.
    std::string selectedText() const;
    // The whole story selected in the document's view, for copying; false when the story is off.
    bool selectForCopy();
    // Pastes the office clipboard content `transferable` at the insertion point.
    void paste(const uno::Reference<css::uno::XInterface>& transferable);

  private:
    // Deletes everything in the story, tables included.
    void deleteAll();
    void selectInView(const uno::Reference<css::text::XTextCursor>& cursor);

    uno::Reference<css::lang::XComponent> document_;
    word::StoryKind kind_;
    uno::Reference<css::beans::XPropertySet> pageStyle_;
    uno::Reference<css::text::XText> text_;
    uno::Reference<css::text::XTextCursor> cursor_;
    bool wholeStory_ = false;
};

// One header and one footer for left and right pages, in every page style.
void shareLeftAndRightPages(const uno::Reference<css::lang::XComponent>& document);

} // namespace folioset::office
