#include "word/office/OfficeDocument.h"

#include <array>
#include <cerrno>
#include <cstring>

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
#include "docx/FileFormat.h"

namespace folioset::word::office {

namespace {

// The filters LibreOffice saves back in the format they read.
constexpr std::array<std::string_view, 5> kWritableFilters = {
    "MS Word 97", "MS Word 97 Vorlage", "Rich Text Format", "writer8", "writer8_template"};

std::string loadedFilter(const uno::Reference<css::lang::XComponent>& component) {
    const uno::Reference<css::frame::XModel> model(component, uno::UNO_QUERY_THROW);
    for (const css::beans::PropertyValue& arg : model->getArgs()) {
        if (arg.Name == "FilterName") {
            rtl::OUString name;
            arg.Value >>= name;
            return utf8(name);
        }
    }
    return {};
}

// What the user knows a format by, from the name of the filter that read it.
std::string formatOfFilter(const std::string& filter) {
    static const std::pair<std::string_view, std::string_view> names[] = {
        {"MS Word 95", "Word 95 document"},
        {"MS Word 95 Vorlage", "Word 95 template"},
        {"MS WinWord 6.0", "Word 6.0 document"},
        {"MS WinWord 5", "Word for Windows 5 document"},
        {"MS Word 2003 XML", "Word 2003 XML document"},
        {"MS Works", "Microsoft Works document"},
        {"WordPerfect", "WordPerfect document"},
        {"Text", "plain text file"},
    };
    for (const auto& [name, format] : names) {
        if (filter == name) {
            return std::string(format);
        }
    }
    return "document LibreOffice reads as \"" + filter + "\"";
}

bool storableViewType(int type) {
    return type == wdNormalView || type == wdOutlineView || type == wdPrintView ||
           type == wdMasterView || type == wdWebView;
}

// The file LibreOffice stores into: beside the document, with the name a save's temporary file
// has, locked while it lives, so that one left by a killed run goes with the next save there.
class StoredCopy {
  public:
    explicit StoredCopy(const std::string& document) {
        const auto slash = document.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : document.substr(0, slash);
        std::string pattern =
            folder + "/" + docx::temporaryPrefix + "office-XXXXXX" + docx::temporarySuffix;
        fd_ = mkstemps(pattern.data(), static_cast<int>(std::strlen(docx::temporarySuffix)));
        if (fd_ < 0) {
            throw Error(document, docx::writeFailure(errno));
        }
        flock(fd_, LOCK_EX);
        path_ = pattern;
    }
    ~StoredCopy() {
        unlink(path_.c_str());
        close(fd_);
    }
    StoredCopy(const StoredCopy&) = delete;
    StoredCopy& operator=(const StoredCopy&) = delete;

    const std::string& path() const { return path_; }

    // Copies what the office stored into `target`.
    void copyTo(int target, const std::string& document) const {
        const int stored = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (stored < 0) {
            throw Error(document, docx::writeFailure(errno));
        }
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(stored, buffer, sizeof buffer);
            if (n == 0) {
                break;
            }
            if (n < 0 || write(target, buffer, static_cast<size_t>(n)) != n) {
                const int err = n < 0 ? errno : (errno != 0 ? errno : EIO);
                close(stored);
                throw Error(document, docx::writeFailure(err));
            }
        }
        close(stored);
    }

  private:
    int fd_ = -1;
    std::string path_;
};

// Closes a document opened for a moment, however the work in it ends.
struct ClosedAtEnd {
    uno::Reference<css::lang::XComponent> component;
    ~ClosedAtEnd() { OfficeSession::close(component); }
};

} // namespace

OfficeDocument::OfficeDocument(OfficeSession& session, Clipboard& clipboard,
                               const std::string& path)
    : session_(session), clipboard_(clipboard), path_(path) {
    // The version opened is the one the save may replace.
    struct stat status {};
    if (stat(path_.c_str(), &status) == 0) {
        opened_ = docx::identityOf(status);
    }
    session_.guard(path_, [this] {
        component_ = session_.load(path_);
        filter_ = loadedFilter(component_);
        if (std::find(kWritableFilters.begin(), kWritableFilters.end(), filter_) ==
            kWritableFilters.end()) {
            OfficeSession::close(component_);
            component_.clear();
            docx::refuseUnwritableFormat(path_, formatOfFilter(filter_));
        }
        // A page style change needs a text document; a drawing or a spreadsheet has none.
        const uno::Reference<css::text::XTextDocument> text(component_, uno::UNO_QUERY);
        if (!text.is()) {
            OfficeSession::close(component_);
            component_.clear();
            fail("LibreOffice does not open this file as a text document");
        }
    });
}

OfficeDocument::~OfficeDocument() {
    story_.reset();
    OfficeSession::close(component_);
}

void OfficeDocument::fail(const std::string& reason) const {
    throw Error(path_, reason);
}

void OfficeDocument::saveAs(const std::string& path) {
    // LibreOffice stores a new file beside the document and never writes the original; its
    // bytes then go through the same durable replace as a .docx, which keeps the file's mode,
    // owner and attributes and does not overwrite a document another program changed since it
    // was opened.
    const std::optional<docx::FileIdentity> expected =
        path == path_ ? opened_ : std::optional<docx::FileIdentity>{};
    docx::replaceFileDurably(
        path,
        [&](int fd) {
            const StoredCopy stored(path);
            session_.guard(path, [&] { session_.store(component_, stored.path(), filter_); });
            stored.copyTo(fd, path);
        },
        expected);
    saved_ = true;
}

void OfficeDocument::setOddAndEvenPagesHeaderFooter(bool on) {
    if (on) {
        fail("turning on different odd and even page headers is not supported");
    }
    session_.guard(path_, [this] { shareLeftAndRightPages(component_); });
}

void OfficeDocument::setType(int type) {
    if (!storableViewType(type)) {
        fail("the view type " + std::to_string(type) + " is not one a document can be shown in");
    }
    viewType_ = type;
}

void OfficeDocument::setSeekView(int seekView) {
    switch (seekView) {
    case wdSeekMainDocument:
        story_.reset();
        return;
    case wdSeekCurrentPageHeader:
    case wdSeekCurrentPageFooter:
        story_.reset();
        session_.guard(path_, [&] {
            story_.emplace(component_, seekView == wdSeekCurrentPageHeader ? StoryKind::Header
                                                                           : StoryKind::Footer);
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
    session_.guard(path_, [&] { work(*story_); });
}

void OfficeSelection::wholeStory() {
    document_.inStory([](OfficeStory& story) { story.selectWholeStory(); });
}

void OfficeSelection::endKey(int unit) {
    if (unit != wdStory) {
        document_.fail("moving to the end of unit " + std::to_string(unit) +
                       " is not supported; only the whole story (6) is");
    }
    document_.inStory([](OfficeStory& story) { story.moveToEnd(); });
}

void OfficeSelection::typeText(std::string_view text) {
    document_.inStory([text](OfficeStory& story) { story.type(text); });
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
        document_.clipboard_.content.reset();
        document_.clipboard_.copiedFrom = CopiedFrom{document_.path_, story.kind()};
    });
}

void OfficeSelection::paste() {
    document_.inStory([this](OfficeStory& story) {
        const std::optional<CopiedFrom> from = document_.clipboard_.copiedFrom;
        if (!from) {
            return;
        }
        // The source is opened in the same office, whatever its format, and its story goes
        // across through the office's own transfer, pictures, fields and formatting with it.
        const ClosedAtEnd source{document_.session_.load(from->path)};
        OfficeStory copied(source.component, from->kind);
        if (!copied.selectForCopy()) {
            return;
        }
        const uno::Reference<css::frame::XModel> model(source.component, uno::UNO_QUERY_THROW);
        const uno::Reference<css::datatransfer::XTransferableSupplier> supplier(
            model->getCurrentController(), uno::UNO_QUERY_THROW);
        const uno::Reference<css::datatransfer::XTransferable> transferable =
            supplier->getTransferable();
        if (transferable.is()) {
            story.paste(transferable);
        }
    });
}

} // namespace folioset::word::office
