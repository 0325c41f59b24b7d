/*
 * Edits, through the office's UNO API, the header or footer story that page 1 of a Writer document
 * shows. The constructor finds the page style in force where the main text begins and takes that
 * style's shared or first-page text. It makes no story until typing or pasting needs one
 * (ensureText). The object's shared state is `text_`, `cursor_` and the `wholeStory_` flag:
 * selecting the whole story only sets the flag, and the next type, paste or deleteBackward empties
 * the story before acting. shareLeftAndRightPages makes every page style share its left and right
 * headers and footers while keeping page 1's own story.
 */
#include "office/OfficeStory.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "word/TypedText.h"

namespace folioset::office {

namespace {

// Throws when the document supplies no style families or the "PageStyles" family cannot be read by
// name.
uno::Reference<css::container::XNameAccess>
pageStyles(const uno::Reference<css::lang::XComponent>& document) {
    const uno::Reference<css::style::XStyleFamiliesSupplier> families(document,
                                                                      uno::UNO_QUERY_THROW);
    return uno::Reference<css::container::XNameAccess>(
        families->getStyleFamilies()->getByName(ou("PageStyles")), uno::UNO_QUERY_THROW);
}

// An unknown property name throws from getPropertyValue, but a value of another type or a void
// value fails the `>>=` quietly and reads as the value-initialized T: false, an empty string or a
// null reference.
template <typename T> T get(const uno::Reference<css::beans::XPropertySet>& set, const char* name) {
    T value{};
    set->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

// Sets the switch `name` of a page style. Set alone, a header or footer switch makes LibreOffice
// share the first page's stories again and copy the other pages' story over page 1's, which
// loses a first page's own header or footer. So while the style shows a header or a footer, the
// switch is set in one call with the style's "FirstIsShared" as it stands, given after it: the
// office applies the values in the order given, and the first page's setting has the last word.
// With neither shown there is no story to keep, and "FirstIsShared" reads as a default.
void setKeepingFirstPage(const uno::Reference<css::beans::XPropertySet>& style, const char* name,
                         bool value) {
    if (!get<bool>(style, "HeaderIsOn") && !get<bool>(style, "FooterIsOn")) {
        style->setPropertyValue(rtl::OUString::createFromAscii(name), uno::Any(value));
        return;
    }
    // Read before the call, so the value given back is the one in force, not whatever the switch
    // alone would leave.
    const bool firstShared = get<bool>(style, "FirstIsShared");
    const uno::Reference<css::beans::XMultiPropertySet> multi(style, uno::UNO_QUERY_THROW);
    uno::Sequence<rtl::OUString> names(2);
    names.getArray()[0] = rtl::OUString::createFromAscii(name);
    names.getArray()[1] = ou("FirstIsShared");
    uno::Sequence<uno::Any> values(2);
    values.getArray()[0] <<= value;
    values.getArray()[1] <<= firstShared;
    multi->setPropertyValues(names, values);
}

// The property of the story page 1 shows, as the style stands now.
rtl::OUString firstPageText(const uno::Reference<css::beans::XPropertySet>& style,
                            word::StoryKind kind) {
    // For example, a header whose style has "FirstIsShared" true gives "HeaderText"; with it false
    // the result is "HeaderTextFirst", page 1's own story.
    const char* prefix = kind == word::StoryKind::Header ? "Header" : "Footer";
    return rtl::OUString::createFromAscii(prefix) +
           ou(get<bool>(style, "FirstIsShared") ? "Text" : "TextFirst");
}

// The paragraphs of `text` in reading order, a table's cell by cell, "\n" between them. Writer
// holds a line break as a line feed inside its paragraph; it reads as "\v", as typing takes it.
void appendParagraphs(const uno::Reference<css::text::XText>& text, std::string& out, bool& first) {
    // `first` is carried through the recursive calls, so cell paragraphs and those after a table
    // get exactly one "\n" between them and none before the first.
    const uno::Reference<css::container::XEnumerationAccess> access(text, uno::UNO_QUERY);
    if (!access.is()) {
        return;
    }
    const auto items = access->createEnumeration();
    while (items->hasMoreElements()) {
        const uno::Any item = items->nextElement();
        // Cells are visited in the order getCellNames gives them. Each cell goes through the same
        // function, so a table nested in a cell is read too.
        if (const uno::Reference<css::text::XTextTable> table(item, uno::UNO_QUERY); table.is()) {
            for (const rtl::OUString& name : table->getCellNames()) {
                const uno::Reference<css::text::XText> cell(table->getCellByName(name),
                                                            uno::UNO_QUERY);
                if (cell.is()) {
                    appendParagraphs(cell, out, first);
                }
            }
            continue;
        }
        const uno::Reference<css::text::XTextRange> paragraph(item, uno::UNO_QUERY);
        if (!paragraph.is()) {
            continue;
        }
        if (!first) {
            out += '\n';
        }
        first = false;
        const std::string characters = utf8(paragraph->getString());
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char c = characters[i];
            // A "\r\n" pair becomes a single "\v": the "\r" is skipped and the "\n" mapped. For
            // example, "a\r\nb" reads "a\vb". A lone "\r" or "\n" also becomes "\v".
            if (c == '\r' && i + 1 < characters.size() && characters[i + 1] == '\n') {
                continue;
            }
            out += c == '\r' || c == '\n' ? '\v' : c;
        }
    }
}

} // namespace

// A style that already shares a side is left as it is. Only the switches that are off are set, and
// setKeepingFirstPage keeps page 1's own header or footer.
void shareLeftAndRightPages(const uno::Reference<css::lang::XComponent>& document) {
    const uno::Reference<css::container::XNameAccess> styles = pageStyles(document);
    for (const rtl::OUString& name : styles->getElementNames()) {
        const uno::Reference<css::beans::XPropertySet> style(styles->getByName(name),
                                                             uno::UNO_QUERY_THROW);
        for (const char* side : {"HeaderIsShared", "FooterIsShared"}) {
            if (!get<bool>(style, side)) {
                setKeepingFirstPage(style, side, true);
            }
        }
    }
}

OfficeStory::OfficeStory(const uno::Reference<css::lang::XComponent>& document,
                         word::StoryKind kind)
    : document_(document), kind_(kind) {
    // The first page's style is the one in force where the main text starts.
    const uno::Reference<css::text::XTextDocument> textDocument(document_, uno::UNO_QUERY_THROW);
    const uno::Reference<css::beans::XPropertySet> start(
        textDocument->getText()->createTextCursor(), uno::UNO_QUERY_THROW);
    const auto styleName = get<rtl::OUString>(start, "PageStyleName");
    pageStyle_.set(pageStyles(document_)->getByName(styleName), uno::UNO_QUERY_THROW);
    // When the style does not show this kind of story, `text_` stays null and `cursor_` unset. The
    // methods that only read or delete then do nothing.
    if (get<bool>(pageStyle_, kind_ == word::StoryKind::Header ? "HeaderIsOn" : "FooterIsOn")) {
        pageStyle_->getPropertyValue(firstPageText(pageStyle_, kind_)) >>= text_;
    }
    if (text_.is()) {
        cursor_ = text_->createTextCursor();
        cursor_->gotoStart(false);
    }
}

// Switches the header or footer on first, then reads the page-1 property afresh. The switch can
// create the text, and "FirstIsShared" decides which property names it. Throws
// uno::RuntimeException if there is still no text.
void OfficeStory::ensureText() {
    if (text_.is()) {
        return;
    }
    setKeepingFirstPage(pageStyle_, kind_ == word::StoryKind::Header ? "HeaderIsOn" : "FooterIsOn",
                        true);
    pageStyle_->getPropertyValue(firstPageText(pageStyle_, kind_)) >>= text_;
    if (!text_.is()) {
        throw uno::RuntimeException(ou("the page style has no header or footer text"));
    }
    cursor_ = text_->createTextCursor();
    cursor_->gotoStart(false);
}

// Only marks the selection. The next type, paste, deleteBackward, clearFormatting or selectedText
// acts on the whole story, and moveToEnd or deleteAll clears the mark.
void OfficeStory::selectWholeStory() {
    wholeStory_ = true;
}

void OfficeStory::moveToEnd() {
    wholeStory_ = false;
    if (cursor_.is()) {
        cursor_->gotoEnd(false);
    }
}

// Clears the whole-story mark even when there is no story. Otherwise it leaves `cursor_` collapsed
// in the emptied story.
void OfficeStory::deleteAll() {
    wholeStory_ = false;
    if (!text_.is()) {
        return;
    }
    // Text deletion leaves tables standing; they go first, as the whole story's characters do.
    const uno::Reference<css::container::XEnumerationAccess> paragraphs(text_, uno::UNO_QUERY);
    if (paragraphs.is()) {
        // Tables are gathered during the enumeration and removed only after it ends, so nothing is
        // removed from the text while it is being walked.
        std::vector<uno::Reference<css::text::XTextContent>> tables;
        const auto items = paragraphs->createEnumeration();
        while (items->hasMoreElements()) {
            const uno::Reference<css::text::XTextTable> table(items->nextElement(), uno::UNO_QUERY);
            if (table.is()) {
                tables.emplace_back(table, uno::UNO_QUERY);
            }
        }
        for (const auto& table : tables) {
            text_->removeTextContent(table);
        }
    }
    cursor_ = text_->createTextCursor();
    cursor_->gotoStart(false);
    cursor_->gotoEnd(true);
    cursor_->setString(rtl::OUString());
    cursor_->collapseToEnd();
}

// Text that splits into no paragraphs changes nothing: no story is created and a whole-story
// selection stays in place.
void OfficeStory::type(std::string_view utf8Text) {
    const std::vector<word::TypedParagraph> paragraphs = word::splitTypedText(utf8Text);
    if (paragraphs.empty()) {
        return;
    }
    ensureText();
    if (wholeStory_) {
        deleteAll();
    }
    const uno::Reference<css::text::XTextRange> at(cursor_, uno::UNO_QUERY_THROW);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // A paragraph break goes between paragraphs only. For example, two paragraphs "a" and "b"
        // insert "a", one break, then "b".
        if (i > 0) {
            text_->insertControlCharacter(at, css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        }
        for (const word::TypedPiece& piece : paragraphs[i]) {
            switch (piece.kind) {
            case word::TypedPiece::Kind::Text:
                text_->insertString(at, ou(piece.text), false);
                break;
            case word::TypedPiece::Kind::Tab:
                text_->insertString(at, ou("\t"), false);
                break;
            case word::TypedPiece::Kind::LineBreak:
                text_->insertControlCharacter(at, css::text::ControlCharacter::LINE_BREAK, false);
                break;
            }
        }
    }
}

// Removes the single character left of the cursor. At the start of the story goLeft fails and
// nothing is removed. With no story there is nothing to delete, so only the selection mark is
// dropped.
void OfficeStory::deleteBackward() {
    if (!text_.is()) {
        wholeStory_ = false;
        return;
    }
    if (wholeStory_) {
        deleteAll();
        return;
    }
    cursor_->collapseToEnd();
    if (cursor_->goLeft(1, true)) {
        cursor_->setString(rtl::OUString());
    }
}

// Resets every property to its default, then sets paragraph style "Standard". It acts on a fresh
// cursor spanning the whole story when that is selected, otherwise on `cursor_` alone. The
// whole-story mark is kept.
void OfficeStory::clearFormatting() {
    if (!text_.is()) {
        return;
    }
    const uno::Reference<css::text::XTextCursor> range =
        wholeStory_ ? text_->createTextCursor() : cursor_;
    if (wholeStory_) {
        range->gotoStart(false);
        range->gotoEnd(true);
    }
    const uno::Reference<css::beans::XMultiPropertyStates> states(range, uno::UNO_QUERY);
    if (states.is()) {
        states->setAllPropertiesToDefault();
    }
    const uno::Reference<css::beans::XPropertySet> properties(range, uno::UNO_QUERY_THROW);
    properties->setPropertyValue(ou("ParaStyleName"), uno::Any(ou("Standard")));
}

// Empty unless the whole story is selected and exists. Nothing else counts as a selection here.
std::string OfficeStory::selectedText() const {
    std::string out;
    if (wholeStory_ && text_.is()) {
        bool first = true;
        appendParagraphs(text_, out, first);
    }
    return out;
}

// Throws when the document has no current controller, or that controller offers no selection.
void OfficeStory::selectInView(const uno::Reference<css::text::XTextCursor>& cursor) {
    const uno::Reference<css::frame::XModel> model(document_, uno::UNO_QUERY_THROW);
    const uno::Reference<css::view::XSelectionSupplier> selection(model->getCurrentController(),
                                                                  uno::UNO_QUERY_THROW);
    selection->select(uno::Any(cursor));
}

// Selects the whole story in the view with a separate cursor, leaving `cursor_` and the
// whole-story mark unchanged. Returns false when there is no story to copy.
bool OfficeStory::selectForCopy() {
    if (!text_.is()) {
        return false;
    }
    const uno::Reference<css::text::XTextCursor> all = text_->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    selectInView(all);
    return true;
}

void OfficeStory::paste(const uno::Reference<css::uno::XInterface>& transferable) {
    ensureText();
    if (wholeStory_) {
        deleteAll();
    }
    // The controller inserts at the view's selection, so the view selection is first moved to
    // `cursor_`. After a whole-story replace, that is the collapsed cursor in the emptied story.
    selectInView(cursor_);
    const uno::Reference<css::frame::XModel> model(document_, uno::UNO_QUERY_THROW);
    const uno::Reference<css::datatransfer::XTransferableSupplier> supplier(
        model->getCurrentController(), uno::UNO_QUERY_THROW);
    supplier->insertTransferable(
        uno::Reference<css::datatransfer::XTransferable>(transferable, uno::UNO_QUERY_THROW));
}

} // namespace folioset::office
