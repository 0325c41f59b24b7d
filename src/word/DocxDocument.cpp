#include "word/DocxDocument.h"

#include "docx/Error.h"
#include "docx/Namespaces.h"
#include "docx/UnusedParts.h"
#include "word/Settings.h"
#include "word/TypedText.h"

namespace folioset::word {

namespace {

// Word drops a document's digital signatures when it saves an edit: they no longer hold.
constexpr std::string_view signatureOrigin =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";

bool storableViewType(int type) {
    return type == wdNormalView || type == wdOutlineView || type == wdPrintView ||
           type == wdMasterView || type == wdWebView;
}

} // namespace

DocxDocument::DocxDocument(const std::string& path, std::shared_ptr<Clipboard> clipboard)
    : package_(path), clipboard_(std::move(clipboard)) {
    storedViewType_ = viewType(package_);
    viewType_ = storedViewType_;
}

void DocxDocument::fail(const std::string& reason) const {
    throw Error(package_.path(), reason);
}

void DocxDocument::saveAs(const std::string& path) {
    // The view is written only when it differs from the stored one, so restoring the kept
    // value leaves the settings part as it was.
    if (viewType_ != storedViewType_) {
        writeViewType(package_, viewType_);
        storedViewType_ = viewType_;
    }
    for (const std::string& part : clearedStories_) {
        docx::dropUnusedRelationships(package_, part);
    }
    clearedStories_.clear();
    if (package_.modified()) {
        docx::dropRelationshipsOfType(package_, "", signatureOrigin);
    }
    package_.saveAs(path);
    saved_ = true;
}

void DocxDocument::setOddAndEvenPagesHeaderFooter(bool on) {
    if (on) {
        fail("turning on different odd and even page headers is not supported");
    }
    turnOffEvenAndOddHeaders(package_);
}

void DocxDocument::setType(int type) {
    if (!storableViewType(type)) {
        fail("the view type " + std::to_string(type) + " is not one a document can be shown in");
    }
    viewType_ = type;
}

void DocxDocument::setSeekView(int seekView) {
    if (seekView == wdSeekMainDocument) {
        seekView_ = seekView;
        storyPart_.reset();
        return;
    }
    if (seekView != wdSeekCurrentPageHeader && seekView != wdSeekCurrentPageFooter) {
        fail("the pane cannot move to view " + std::to_string(seekView) +
             "; only the main text (0), the header (9) and the footer (10) are available");
    }
    if (!section_) {
        section_ = FirstSection::read(package_);
    }
    // Right after opening, the insertion point is on the first page: its header or footer is
    // the first-page one when the first section has a distinct first page.
    storyKind_ = seekView == wdSeekCurrentPageHeader ? StoryKind::Header : StoryKind::Footer;
    storyType_ = section_->titlePage() ? "first" : "default";
    storyPart_ = section_->storyPart(package_, storyKind_, storyType_);
    if (storyPart_ && !package_.hasPart(*storyPart_)) {
        // A reference to a missing part: the part is made again when an edit needs it.
        storyPart_.reset();
    }
    seekView_ = seekView;
    selection_.enterStory();
}

const std::optional<std::string>& DocxDocument::storyPart() const {
    if (seekView_ == wdSeekMainDocument) {
        fail("the main text cannot be edited here; only header and footer stories can");
    }
    return storyPart_;
}

const std::string& DocxDocument::ensureStoryPart() {
    if (!storyPart()) {
        storyPart_ = section_->createStory(package_, storyKind_, storyType_);
    }
    return *storyPart_;
}

pugi::xml_node DocxDocument::storyRoot(bool create) {
    if (!storyPart() && !create) {
        return {};
    }
    const std::string& part = ensureStoryPart();
    return package_.editXml(part).document_element();
}

void DocxSelection::enterStory() {
    where_ = Where::StoryStart;
    at_ = {};
}

InsertionPoint DocxSelection::resolve(pugi::xml_node root) {
    switch (where_) {
    case Where::At:
        return at_;
    case Where::StoryStart:
        if (InsertionPoint start = storyStart(root); start.paragraph) {
            return start;
        }
        return storyEndForTyping(root);
    case Where::WholeStory:
        return InsertionPoint{deleteWholeStory(root), {}};
    case Where::StoryEnd:
        break;
    }
    return storyEndForTyping(root);
}

void DocxSelection::wholeStory() {
    document_.storyPart();
    where_ = Where::WholeStory;
}

void DocxSelection::endKey(int unit) {
    if (unit != wdStory) {
        document_.fail("moving to the end of unit " + std::to_string(unit) +
                       " is not supported; only the whole story (6) is");
    }
    document_.storyPart();
    where_ = Where::StoryEnd;
}

void DocxSelection::typeText(std::string_view text) {
    const std::vector<TypedParagraph> paragraphs = splitTypedText(text);
    if (paragraphs.empty()) {
        document_.storyPart();
        return;
    }
    const pugi::xml_node root = document_.storyRoot(true);
    at_ = typeAt(resolve(root), paragraphs);
    where_ = Where::At;
}

void DocxSelection::typeBackspace() {
    const pugi::xml_node root = document_.storyRoot(false);
    if (!root) {
        where_ = Where::StoryEnd;
        return;
    }
    if (where_ == Where::WholeStory) {
        at_ = InsertionPoint{deleteWholeStory(root), {}};
        where_ = Where::At;
        document_.clearedStories_.insert(*document_.storyPart_);
        return;
    }
    at_ = resolve(root);
    deleteCharacterBefore(at_);
    where_ = Where::At;
}

void DocxSelection::clearFormatting() {
    const pugi::xml_node root = document_.storyRoot(false);
    if (!root) {
        return;
    }
    if (where_ == Where::WholeStory) {
        for (pugi::xpath_node p : root.select_nodes(".//*")) {
            if (docx::isElement(p.node(), docx::ns::wordMl, "p")) {
                word::clearFormatting(p.node());
            }
        }
        return;
    }
    at_ = resolve(root);
    where_ = Where::At;
    word::clearFormatting(at_.paragraph);
}

void DocxSelection::copy() {
    Clipboard& clipboard = document_.clipboard();
    if (!clipboard.transfer) {
        document_.fail("copying a header or footer is not available in this word processor");
    }
    // A story the document lacks is copied as the empty story it would be; the source is
    // changed in memory only and never saved.
    const std::string& part = document_.ensureStoryPart();
    clipboard.content = clipboard.transfer->copy(document_.package_, part);
}

void DocxSelection::paste() {
    Clipboard& clipboard = document_.clipboard();
    if (!clipboard.transfer) {
        document_.fail("pasting a header or footer is not available in this word processor");
    }
    document_.storyPart();
    if (!clipboard.content) {
        return;
    }
    const std::shared_ptr<const ClipboardContent> content = clipboard.content;
    const pugi::xml_node root = document_.storyRoot(true);
    InsertionPoint at = resolve(root);
    // The content replaces an empty paragraph; text that is there already stays before it.
    if (!isEmptyParagraph(at.paragraph)) {
        at = InsertionPoint{insertParagraphAfter(at.paragraph), {}};
    }
    clipboard.transfer->paste(document_.package_, *document_.storyPart_, at.paragraph, *content);
    where_ = Where::StoryEnd;
    at_ = {};
}

} // namespace folioset::word
