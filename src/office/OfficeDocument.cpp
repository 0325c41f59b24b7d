#include "office/OfficeDocument.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "core/Error.h"
#include "docx/DurableReplace.h"
#include "office/OfficeLinks.h"
#include "office/SavedBack.h"

namespace folioset::office {

namespace {

bool storableViewType(int type) {
    return type == word::wdNormalView || type == word::wdOutlineView || type == word::wdPrintView ||
           type == word::wdMasterView || type == word::wdWebView;
}

} // namespace

void refuseOutsideLink(const uno::Reference<css::lang::XComponent>& document,
                       const std::string& path, std::string_view storeFilter) {
    const std::string link = linkToOutsideFile(document, storeFilter);
    if (link.empty()) {
        return;
    }
    throw Error(path, "it holds " + link +
                          ", and LibreOffice would copy that file into the document it saves; "
                          "put the picture itself in place of the link, or remove it, and try "
                          "again");
}

namespace {

// What fills the durable replace's file: the office stores the document into it.
std::function<void(int)> storingInto(OfficeSession& session,
                                     const uno::Reference<css::lang::XComponent>& component,
                                     const std::string& filter, const std::string& path) {
    return [&session, component, filter, path](int fd) {
        session.guard(path, [&] { session.store(component, fd, path, filter); });
    };
}

} // namespace

void storeDocument(OfficeSession& session, const uno::Reference<css::lang::XComponent>& component,
                   const std::string& filter, const std::string& path,
                   const std::optional<docx::FileIdentity>& expected) {
    docx::replaceFileDurably(path, storingInto(session, component, filter, path), expected);
}

docx::PendingReplace writeStoredDocument(OfficeSession& session,
                                         const uno::Reference<css::lang::XComponent>& component,
                                         const std::string& filter, const std::string& path,
                                         const std::optional<docx::FileIdentity>& expected) {
    return docx::writeReplacement(path, storingInto(session, component, filter, path), expected);
}

KeptOfficeDocument loadChecked(const std::shared_ptr<OfficeSession>& session,
                               const std::string& path) {
    KeptOfficeDocument document;
    document.session = session;
    // The version opened is the one the save may replace.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        document.opened = docx::identityOf(status);
    }
    session->guard(path, [&] {
        // Closed again unless it passes every check.
        ClosedAtEnd loaded(*session, session->load(path));
        document.filter = loadedFilter(loaded.component());
        if (!savesBackWhatItRead(document.filter)) {
            refuseUnwritableFilter(path, document.filter);
        }
        // A page style change needs a text document; a drawing or a spreadsheet has none.
        const uno::Reference<css::text::XTextDocument> text(loaded.component(), uno::UNO_QUERY);
        if (!text.is()) {
            throw Error(path, "LibreOffice does not open this file as a text document");
        }
        refuseOutsideLink(loaded.component(), path, document.filter);
        document.component = loaded.release();
    });
    return document;
}

OfficeDocument::OfficeDocument(std::shared_ptr<OfficeSession> session, word::SharedState& shared,
                               HeldOfficeDocuments& held, const std::string& path)
    : session_(std::move(session)), shared_(shared), held_(held), path_(path) {
    std::optional<KeptOfficeDocument> kept = held_.take(path_);
    if (!kept) {
        kept = loadChecked(session_, path_);
    }
    session_ = kept->session;
    component_ = kept->component;
    filter_ = kept->filter;
    opened_ = kept->opened;
}

OfficeDocument::~OfficeDocument() {
    story_.reset();
    session_->close(component_);
}

void OfficeDocument::fail(const std::string& reason) const {
    throw Error(path_, reason);
}

void OfficeDocument::saveAs(const std::string& path) {
    story_.reset();
    if (path == path_ && held_.holding(path_)) {
        // Stored later, once, with the document's next edit.
        held_.keep(path_, KeptOfficeDocument{session_, component_, filter_, opened_});
        component_.clear();
        saved_ = true;
        return;
    }
    // The office stores into Folioset's own temporary file, and the bytes go through the same
    // durable replace as a .docx, which keeps the file's mode, owner and attributes and does
    // not overwrite a document another program changed since it was opened.
    storeDocument(*session_, component_, filter_, path,
                  path == path_ ? opened_ : std::optional<docx::FileIdentity>{});
    saved_ = true;
}

void OfficeDocument::setOddAndEvenPagesHeaderFooter(bool on) {
    if (on) {
        fail("turning on different odd and even page headers is not supported");
    }
    session_->guard(path_, [this] { shareLeftAndRightPages(component_); });
}

void OfficeDocument::setType(int type) {
    if (!storableViewType(type)) {
        fail("the view type " + std::to_string(type) + " is not one a document can be shown in");
    }
    viewType_ = type;
}

void OfficeDocument::setSeekView(int seekView) {
    switch (seekView) {
    case word::wdSeekMainDocument:
        story_.reset();
        return;
    case word::wdSeekCurrentPageHeader:
    case word::wdSeekCurrentPageFooter:
        story_.reset();
        session_->guard(path_, [&] {
            story_.emplace(component_, seekView == word::wdSeekCurrentPageHeader
                                           ? word::StoryKind::Header
                                           : word::StoryKind::Footer);
        });
        return;
    default:
        fail("the pane cannot move to view " + std::to_string(seekView) +
             "; only the main text (0), the header (9) and the footer (10) are available");
    }
}

void OfficeDocument::inStory(const std::function<void(OfficeStory&)>& work) {
    if (!story_) {
        fail("the main text cannot be edited here; only header and footer stories can");
    }
    session_->guard(path_, [&] { work(*story_); });
}

void OfficeSelection::wholeStory() {
    document_.inStory([](OfficeStory& story) { story.selectWholeStory(); });
}

void OfficeSelection::endKey(int unit) {
    if (unit != word::wdStory) {
        document_.fail("moving to the end of unit " + std::to_string(unit) +
                       " is not supported; only the whole story (6) is");
    }
    document_.inStory([](OfficeStory& story) { story.moveToEnd(); });
}

void OfficeSelection::typeText(std::string_view text) {
    document_.inStory([text](OfficeStory& story) { story.type(text); });
}

std::string OfficeSelection::text() {
    std::string text;
    document_.inStory([&text](OfficeStory& story) { text = story.selectedText(); });
    return text;
}

void OfficeSelection::typeBackspace() {
    document_.inStory([](OfficeStory& story) { story.deleteBackward(); });
}

void OfficeSelection::clearFormatting() {
    document_.inStory([](OfficeStory& story) { story.clearFormatting(); });
}

void OfficeSelection::copy() {
    // The story is read where it is pasted: from this file, by whichever engine edits the
    // target.
    document_.inStory([this](OfficeStory& story) {
        document_.shared_.content.reset();
        document_.shared_.copiedFrom = word::CopiedFrom{document_.path_, story.kind()};
    });
}

void OfficeSelection::paste() {
    document_.inStory([this](OfficeStory& story) {
        const std::optional<word::CopiedFrom> from = document_.shared_.copiedFrom;
        if (!from) {
            return;
        }
        // The source is opened in the same office, whatever its format, and its story goes
        // across through the office's own transfer, pictures, fields and formatting with it.
        // What goes wrong in the source is the source's failure, named so.
        OfficeSession& session = *document_.session_;
        std::optional<ClosedAtEnd> source;
        uno::Reference<css::datatransfer::XTransferable> transferable;
        session.guard(from->path, [&] {
            source.emplace(session, session.load(from->path));
            refuseOutsideLink(source->component(), from->path, document_.filter_);
            OfficeStory copied(source->component(), from->kind);
            if (!copied.selectForCopy()) {
                return;
            }
            const uno::Reference<css::frame::XModel> model(source->component(),
                                                           uno::UNO_QUERY_THROW);
            const uno::Reference<css::datatransfer::XTransferableSupplier> supplier(
                model->getCurrentController(), uno::UNO_QUERY_THROW);
            transferable = supplier->getTransferable();
        });
        if (transferable.is()) {
            story.paste(transferable);
        }
    });
}

} // namespace folioset::office
