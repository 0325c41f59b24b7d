/*
 * Routes each opened document by its file format. Formats edited without the office go to the
 * wrapped docx application, and the rest become OfficeDocuments over one shared OfficeSession. The
 * factory owns a clipboard that both paths share. Its convertToDocx hook lets a story copied from
 * an office-only document reach a .docx target. Held saves are tracked only for .docx paths and
 * passed on to the docx factory. Each beginDocument on the session is paired with one endDocument,
 * either at quit or when a conversion ends.
 */
#include "word/office/MixedApplication.h"

#include <vector>

#include "core/Error.h"
#include "docx/FileFormat.h"
#include "word/office/OfficeDocument.h"
#include "word/office/OfficeSession.h"

namespace folioset::word::office {

namespace {

class MixedApplication final : public Application, public Documents {
  public:
    MixedApplication(std::unique_ptr<Application> docx, std::shared_ptr<Clipboard> clipboard,
                     std::shared_ptr<OfficeSession> session)
        : docx_(std::move(docx)), clipboard_(std::move(clipboard)), session_(std::move(session)) {}

    // quit returns at once on a second call, so an explicit quit followed by destruction ends the
    // session document only once.
    ~MixedApplication() override { quit(); }

    Documents& documents() override {
        requireRunning();
        return *this;
    }

    Document& open(const std::string& path) override {
        requireRunning();
        lastPath_ = path;
        const docx::FileFormat format = docx::detectFileFormat(path);
        if (!docx::editedThroughOffice(format)) {
            // active_ may point into the docx application's documents; quit resets it before docx_
            // quits.
            active_ = &docx_->documents().open(path);
            return *active_;
        }
        // One session document is begun per application, however many office documents it opens,
        // and quit ends it.
        if (!timed_) {
            session_->beginDocument();
            timed_ = true;
        }
        officeDocuments_.push_back(std::make_unique<OfficeDocument>(*session_, *clipboard_, path));
        active_ = officeDocuments_.back().get();
        return *active_;
    }

    Document& activeDocument() override {
        requireRunning();
        if (!active_) {
            throw Error(lastPath_, "no document is open in this word processor instance");
        }
        return *active_;
    }

    Application& application() override {
        requireRunning();
        return *this;
    }

    void setDisplayAlerts(bool on) override {
        requireRunning();
        docx_->setDisplayAlerts(on);
    }

    void quit() override {
        if (quit_) {
            return;
        }
        quit_ = true;
        active_ = nullptr;
        // Office documents are destroyed before the session document they were opened within is
        // ended.
        officeDocuments_.clear();
        if (timed_) {
            session_->endDocument();
        }
        docx_->quit();
    }

  private:
    void requireRunning() const {
        if (quit_) {
            throw Error(lastPath_, "the word processor instance has already quit");
        }
    }

    std::unique_ptr<Application> docx_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<OfficeSession> session_;
    std::vector<std::unique_ptr<OfficeDocument>> officeDocuments_;
    Document* active_ = nullptr;
    std::string lastPath_;
    bool timed_ = false;
    bool quit_ = false;
};

} // namespace

MixedApplicationFactory::MixedApplicationFactory(std::shared_ptr<StoryTransfer> transfer,
                                                 OfficeSettings settings)
    : clipboard_(std::make_shared<Clipboard>()), docx_(clipboard_), settings_(std::move(settings)),
      session_(std::make_shared<OfficeSession>(settings_)) {
    clipboard_->transfer = std::move(transfer);
    // A story copied from a document only the office reads reaches a .docx target through a
    // temporary .docx the office stores.
    const std::weak_ptr<OfficeSession> weak = session_;
    clipboard_->convertToDocx = [weak](const std::string& source, const std::string& docxPath) {
        const std::shared_ptr<OfficeSession> session = weak.lock();
        if (!session) {
            throw Error(source, "the word processor has already quit");
        }
        session->beginDocument();
        // Untimed ends the session document on every exit from the lambda, whether the guarded
        // work throws or not.
        struct Untimed {
            OfficeSession& session;
            ~Untimed() { session.endDocument(); }
        } untimed{*session};
        session->guard(source, [&] {
            const uno::Reference<css::lang::XComponent> document = session->load(source);
            // The loaded document is closed whether storing succeeds or throws.
            try {
                session->store(document, docxPath, "MS Word 2007 XML");
            } catch (...) {
                OfficeSession::close(document);
                throw;
            }
            OfficeSession::close(document);
        });
    };
}

MixedApplicationFactory::~MixedApplicationFactory() {
    // Cleared so the clipboard, which created applications still share, cannot start a conversion
    // after the factory is gone.
    clipboard_->convertToDocx = nullptr;
}

std::unique_ptr<Application> MixedApplicationFactory::createApplication() {
    return std::make_unique<MixedApplication>(docx_.createApplication(), clipboard_, session_);
}

void MixedApplicationFactory::holdSaves(const std::string& path) {
    bool docxDocument = false;
    try {
        // Only documents edited without the office have saves to hold; a path whose format cannot
        // be detected is not held.
        docxDocument = !docx::editedThroughOffice(docx::detectFileFormat(path));
    } catch (const Error&) {
        // A refused document is refused again, with its reason, when it is opened.
    }
    if (docxDocument) {
        held_.insert(path);
        docx_.holdSaves(path);
    }
}

void MixedApplicationFactory::writeHeld(const std::string& path) {
    // erase returns the count removed, so a path never held, or already written or dropped, is not
    // passed on.
    if (held_.erase(path) > 0) {
        docx_.writeHeld(path);
    }
}

void MixedApplicationFactory::dropHeld(const std::string& path) {
    if (held_.erase(path) > 0) {
        docx_.dropHeld(path);
    }
}

int MixedApplicationFactory::officeStarts() const {
    return session_->startCount();
}

std::chrono::duration<double> MixedApplicationFactory::officeStartTime() const {
    return session_->startTime();
}

int MixedApplicationFactory::officePid() const {
    return session_->officePid();
}

} // namespace folioset::word::office
