/*
 * Carries out header and footer editing on one package. Entering a story picks the first section's
 * first-page or default part. Each edit then turns the symbolic position in where_ into a concrete
 * InsertionPoint through resolve before acting on it. A missing part is made only by edits that
 * call storyRoot(true) or ensureStoryPart, so deleting or clearing in a missing story leaves the
 * package alone. saveInMemory finishes what edits leave pending: the view type, the relationships
 * of stories deleted whole, and signature relationships once the package changed.
 */
#include "word/StoryEditor.h"

#include "core/Error.h"
#include "docx/Namespaces.h"
#include "docx/UnusedParts.h"
#include "word/Settings.h"
#include "word/TypedText.h"

namespace folioset::word {

namespace {

// Word drops a document's digital signatures when it saves an edit: they no longer hold.
constexpr std::string_view signatureOrigin =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";

} // namespace

EditedDocument EditedDocument::open(const std::string& path) {
    // The section is left unread here; enterStory reads it on first need, and since it is shared,
    // a later editor of the same document sees what was read and changed.
    return {std::make_shared<docx::Package>(path), std::make_shared<std::optional<FirstSection>>()};
}

StoryEditor::StoryEditor(EditedDocument document)
    : document_(std::move(document)), package_(*document_.package),
      storedViewType_(viewType(package_)), viewType_(storedViewType_),
      section_(*document_.section) {}

void StoryEditor::fail(const std::string& reason) const {
    throw Error(package_.path(), reason);
}

void StoryEditor::turnOffEvenAndOddHeaders() {
    word::turnOffEvenAndOddHeaders(package_);
}

void StoryEditor::save(const std::string& path) {
    saveInMemory();
    package_.saveAs(path);
}

const EditedDocument& StoryEditor::saveInMemory() {
    // The view is written only when it differs from the stored one, so restoring the kept
    // value leaves the settings part as it was.
    if (viewType_ != storedViewType_) {
        writeViewType(package_, viewType_);
        storedViewType_ = viewType_;
    }
    // Content deleted whole may leave relationships its XML no longer names; they are dropped once
    // per part, and the set empties so a second save does not repeat the work.
    for (const std::string& part : clearedStories_) {
        docx::dropUnusedRelationships(package_, part);
    }
    clearedStories_.clear();
    if (package_.modified()) {
        docx::dropRelationshipsOfType(package_, "", signatureOrigin);
    }
    return document_;
}

void StoryEditor::leaveStory() {
    inStory_ = false;
    storyPart_.reset();
}

void StoryEditor::enterStory(StoryKind kind) {
    if (!section_) {
        section_ = FirstSection::read(package_);
    }
    // Right after opening, the insertion point is on the first page: its header or footer is
    // the first-page one when the first section has a distinct first page.
    storyKind_ = kind;
    storyType_ = section_->titlePage() ? "first" : "default";
    storyPart_ = section_->storyPart(package_, storyKind_, storyType_);
    if (storyPart_ && !package_.hasPart(*storyPart_)) {
        // A reference to a missing part: the part is made again when an edit needs it.
        storyPart_.reset();
    }
    inStory_ = true;
    where_ = Where::StoryStart;
    at_ = {};
}

void StoryEditor::requireStory() const {
    if (!inStory_) {
        fail("the main text cannot be edited here; only header and footer stories can");
    }
}

const std::string& StoryEditor::ensureStoryPart() {
    requireStory();
    if (!storyPart_) {
        storyPart_ = section_->createStory(package_, storyKind_, storyType_);
    }
    return *storyPart_;
}

pugi::xml_node StoryEditor::storyRoot(bool create) {
    requireStory();
    if (!storyPart_ && !create) {
        return {};
    }
    const std::string& part = ensureStoryPart();
    return package_.editXml(part).document_element();
}

InsertionPoint StoryEditor::resolve(pugi::xml_node root) {
    switch (where_) {
    case Where::At:
        return at_;
    case Where::StoryStart:
        // A story with no paragraph has no start to type at, so the end is used instead, which
        // adds a paragraph when the content ends with a table or block content control.
        if (InsertionPoint start = storyStart(root); start.paragraph) {
            return start;
        }
        return storyEndForTyping(root);
    case Where::WholeStory:
        // Resolving a whole-story selection deletes the story, so typing or pasting over the
        // selection lands in the one empty paragraph that is left.
        return InsertionPoint{deleteWholeStory(root), {}};
    case Where::StoryEnd:
        break;
    }
    return storyEndForTyping(root);
}

void StoryEditor::selectWholeStory() {
    requireStory();
    where_ = Where::WholeStory;
}

void StoryEditor::moveToStoryEnd() {
    requireStory();
    where_ = Where::StoryEnd;
}

void StoryEditor::type(std::string_view text) {
    const std::vector<TypedParagraph> paragraphs = splitTypedText(text);
    // Text that splits into no paragraphs, such as an empty string, changes nothing but still
    // raises outside a story, as other edits do.
    if (paragraphs.empty()) {
        requireStory();
        return;
    }
    const pugi::xml_node root = storyRoot(true);
    at_ = typeAt(resolve(root), paragraphs);
    where_ = Where::At;
}

void StoryEditor::deleteBackward() {
    // A deletion does not make a missing story: with nothing to delete, the point only moves to
    // the end.
    const pugi::xml_node root = storyRoot(false);
    if (!root) {
        where_ = Where::StoryEnd;
        return;
    }
    if (where_ == Where::WholeStory) {
        at_ = InsertionPoint{deleteWholeStory(root), {}};
        where_ = Where::At;
        // The part is noted so that saving drops relationships that only the deleted content used.
        clearedStories_.insert(*storyPart_);
        return;
    }
    at_ = resolve(root);
    deleteCharacterBefore(at_);
    where_ = Where::At;
}

void StoryEditor::clearFormatting() {
    const pugi::xml_node root = storyRoot(false);
    if (!root) {
        return;
    }
    if (where_ == Where::WholeStory) {
        // Every w:p at any depth loses its formatting, table cells and content controls included,
        // and the selection stays whole.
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

std::string StoryEditor::selectedText() const {
    requireStory();
    // Reads through xml rather than editXml, and makes no part for a missing story.
    if (where_ != Where::WholeStory || !storyPart_) {
        return {};
    }
    return storyText(package_.xml(*storyPart_).document_element());
}

std::shared_ptr<const ClipboardContent> StoryEditor::copyStory(StoryTransfer& transfer) {
    const std::string& part = ensureStoryPart();
    return transfer.copy(package_, part);
}

void StoryEditor::pasteStory(StoryTransfer& transfer, const ClipboardContent* content) {
    if (!content) {
        requireStory();
        return;
    }
    const pugi::xml_node root = storyRoot(true);
    InsertionPoint at = resolve(root);
    // Content replaces only an empty paragraph, so when the point's paragraph holds text, a new
    // paragraph after it takes the content and that text stays before it.
    if (!isEmptyParagraph(at.paragraph)) {
        at = InsertionPoint{insertParagraphAfter(at.paragraph), {}};
    }
    transfer.paste(package_, *storyPart_, at.paragraph, *content);
    // The pasted content records no point inside itself, so the position becomes the story's end.
    where_ = Where::StoryEnd;
    at_ = {};
}

} // namespace folioset::word
