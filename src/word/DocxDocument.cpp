/*
 * Carries out the automation members of one .docx document and its selection by forwarding them to
 * the document's StoryEditor, while SharedState decides where a document comes from and where its
 * saves go. A document opens from a held save, else from a read-ahead copy, else from the file.
 * saveAs writes the chosen view type first and keeps the result in memory when its own path is
 * held. Copy and paste pass the current story through the shared StoryTransfer and clipboard
 * content. A story copied by the other engine is fetched by converting its source to a temporary
 * .docx.
 */
#include "word/DocxDocument.h"

#include "core/Error.h"
#include "word/TemporaryFolder.h"

namespace folioset::word {

namespace {

// These five view constants are the only ones setType accepts; any other value makes it fail.
bool storableViewType(int type) {
    return type == wdNormalView || type == wdOutlineView || type == wdPrintView ||
           type == wdMasterView || type == wdWebView;
}

} // namespace

namespace {

// The document as the last held save of `path` left it, else as read ahead of its turn (once),
// else read from the file.
EditedDocument openDocument(const std::string& path, SharedState& shared) {
    // A kept save is returned as a copy of the map entry, so every later open of a held path sees
    // the same last save.
    if (const auto it = shared.held.kept.find(path); it != shared.held.kept.end()) {
        return it->second;
    }
    // A read-ahead copy is moved out and erased, so it serves only the first open and later opens
    // fall through to the file.
    if (const auto it = shared.held.readAhead.find(path); it != shared.held.readAhead.end()) {
        EditedDocument document = std::move(it->second);
        shared.held.readAhead.erase(it);
        return document;
    }
    return EditedDocument::open(path);
}

} // namespace

// editor_ is declared before shared_, so it is built while `shared` still holds the pointer;
// viewType_ starts as the view the file stores.
DocxDocument::DocxDocument(const std::string& path, std::shared_ptr<SharedState> shared)
    : editor_(openDocument(path, *shared)), shared_(std::move(shared)),
      viewType_(editor_.storedViewType()) {}

void DocxDocument::saveAs(const std::string& path) {
    // The view chosen through setType reaches the file only here, just before the save.
    editor_.setViewType(viewType_);
    HeldSaves& held = shared_->held;
    // The save is held only when it goes back to the document's own path: then its bytes stay in
    // memory for the next open of that path; a save to any other path writes the file.
    if (held.holding.contains(path) && path == editor_.path()) {
        held.kept[path] = editor_.saveInMemory();
    } else {
        editor_.save(path);
    }
    saved_ = true;
}

void DocxDocument::setOddAndEvenPagesHeaderFooter(bool on) {
    if (on) {
        editor_.fail("turning on different odd and even page headers is not supported");
    }
    editor_.turnOffEvenAndOddHeaders();
}

void DocxDocument::setType(int type) {
    if (!storableViewType(type)) {
        editor_.fail("the view type " + std::to_string(type) +
                     " is not one a document can be shown in");
    }
    viewType_ = type;
}

void DocxDocument::setSeekView(int seekView) {
    // Seek views map to stories: the main text leaves any story, and header or footer enters that
    // kind; any other value fails.
    switch (seekView) {
    case wdSeekMainDocument:
        editor_.leaveStory();
        return;
    case wdSeekCurrentPageHeader:
        editor_.enterStory(StoryKind::Header);
        return;
    case wdSeekCurrentPageFooter:
        editor_.enterStory(StoryKind::Footer);
        return;
    default:
        editor_.fail("the pane cannot move to view " + std::to_string(seekView) +
                     "; only the main text (0), the header (9) and the footer (10) are available");
    }
}

void DocxSelection::endKey(int unit) {
    if (unit != wdStory) {
        editor_.fail("moving to the end of unit " + std::to_string(unit) +
                     " is not supported; only the whole story (6) is");
    }
    editor_.moveToStoryEnd();
}

void DocxSelection::copy() {
    if (!shared_.transfer) {
        editor_.fail("copying a header or footer is not available in this word processor");
    }
    // The source is changed in memory only and never saved.
    shared_.content = editor_.copyStory(*shared_.transfer);
    // The source path and story kind are recorded so that the other engine, sharing this state,
    // can paste from there.
    shared_.copiedFrom = CopiedFrom{editor_.path(), editor_.storyKind()};
}

void DocxSelection::takeFromOtherEngine() {
    // Nothing is fetched when this engine already holds content, when nothing was copied, or when
    // there is no converter.
    if (shared_.content || !shared_.copiedFrom || !shared_.convertToDocx) {
        return;
    }
    // The other engine's document is stored as a temporary .docx, whose story is copied here.
    const CopiedFrom& from = *shared_.copiedFrom;
    // The folder lives to the end of this method, so the converted file stays in place while it is
    // opened and its story copied.
    const TemporaryFolder folder;
    const std::string docx = folder.path() + "/source.docx";
    shared_.convertToDocx(from.path, docx);
    StoryEditor source(EditedDocument::open(docx));
    source.enterStory(from.kind);
    shared_.content = source.copyStory(*shared_.transfer);
}

void DocxSelection::paste() {
    if (!shared_.transfer) {
        editor_.fail("pasting a header or footer is not available in this word processor");
    }
    takeFromOtherEngine();
    // A local shared_ptr holds the content for the whole paste; it may still be null, and then
    // pasteStory receives a null pointer.
    const std::shared_ptr<const ClipboardContent> content = shared_.content;
    editor_.pasteStory(*shared_.transfer, content.get());
}

} // namespace folioset::word
