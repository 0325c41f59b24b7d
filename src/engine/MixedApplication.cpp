#include "engine/MixedApplication.h"

#include <optional>
#include <vector>

#include "core/Error.h"
#include "engine/EditedFormat.h"
#include "office/OfficeDocument.h"
#include "office/OfficeSession.h"

namespace folioset::engine {

using office::ClosedAtEnd;
using office::HeldOfficeDocuments;
using office::KeptOfficeDocument;
using office::OfficeDocument;
using office::OfficeSession;
using office::OfficeSettings;
using word::Application;
using word::Document;
using word::Documents;
using word::SharedState;
using word::StoryTransfer;

namespace {

// The time limit of one document's work in the office, however the work ends.
class TimedDocument {
  public:
    explicit TimedDocument(OfficeSession& session) : session_(session) { session_.beginDocument(); }
    ~TimedDocument() { session_.endDocument(); }
    TimedDocument(const TimedDocument&) = delete;
    TimedDocument& operator=(const TimedDocument&) = delete;

  private:
    OfficeSession& session_;
};

class MixedApplication final : public Application, public Documents {
  public:
    MixedApplication(std::unique_ptr<Application> docx, std::shared_ptr<SharedState> shared,
                     std::shared_ptr<OfficeSession> session,
                     std::shared_ptr<HeldOfficeDocuments> held)
        : docx_(std::move(docx)), shared_(std::move(shared)), session_(std::move(session)),
          held_(std::move(held)) {}

    ~MixedApplication() override { quit(); }

    Documents& documents() override {
        requireRunning();
        return *this;
    }

    Document& open(const std::string& path) override {
        requireRunning();
        lastPath_ = path;
        if (!editedThroughOffice(editableFormat(path))) {
            active_ = &docx_->documents().open(path);
            return *active_;
        }
        if (!timed_) {
            session_->beginDocument();
            timed_ = true;
        }
        officeDocuments_.push_back(
            std::make_unique<OfficeDocument>(*session_, *shared_, *held_, path));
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
    std::shared_ptr<SharedState> shared_;
    std::shared_ptr<OfficeSession> session_;
    std::shared_ptr<HeldOfficeDocuments> held_;
    std::vector<std::unique_ptr<OfficeDocument>> officeDocuments_;
    Document* active_ = nullptr;
    std::string lastPath_;
    bool timed_ = false;
    bool quit_ = false;
};

} // namespace

MixedApplicationFactory::MixedApplicationFactory(std::shared_ptr<StoryTransfer> transfer,
                                                 OfficeSettings settings)
    : shared_(std::make_shared<SharedState>()), docx_(shared_), settings_(std::move(settings)),
      session_(std::make_shared<OfficeSession>(settings_)),
      officeHeld_(std::make_shared<HeldOfficeDocuments>(session_)) {
    shared_->transfer = std::move(transfer);
    // A story copied from a document only the office reads reaches a .docx target through a
    // temporary .docx the office stores.
    const std::weak_ptr<OfficeSession> weak = session_;
    shared_->convertToDocx = [weak](const std::string& source, const std::string& docxPath) {
        const std::shared_ptr<OfficeSession> session = weak.lock();
        if (!session) {
            throw Error(source, "the word processor has already quit");
        }
        const TimedDocument timed(*session);
        session->guard(source, [&] {
            const ClosedAtEnd document(*session, session->load(source));
            office::refuseOutsideLink(document.component(), source, "MS Word 2007 XML");
            session->storeToFile(document.component(), docxPath, "MS Word 2007 XML");
        });
    };
}

MixedApplicationFactory::~MixedApplicationFactory() {
    shared_->convertToDocx = nullptr;
}

std::unique_ptr<Application> MixedApplicationFactory::createApplication() {
    return std::make_unique<MixedApplication>(docx_.createApplication(), shared_, session_,
                                              officeHeld_);
}

void MixedApplicationFactory::holdSaves(const std::string& path) {
    std::optional<docx::FileFormat> format;
    try {
        format = editableFormat(path);
    } catch (const Error&) {
        // A refused document is refused again, with its reason, when it is opened.
        return;
    }
    if (editedThroughOffice(*format)) {
        officeHeld_->hold(path);
    } else {
        held_.insert(path);
        docx_.holdSaves(path);
    }
}

void MixedApplicationFactory::writeHeld(const std::string& path) {
    if (held_.erase(path) > 0) {
        docx_.writeHeld(path);
        return;
    }
    std::optional<KeptOfficeDocument> kept = officeHeld_->take(path);
    officeHeld_->release(path);
    if (!kept) {
        return;
    }
    const TimedDocument timed(*session_);
    const ClosedAtEnd document(*session_, kept->component);
    office::storeDocument(*session_, document.component(), kept->filter, path, kept->opened);
}

void MixedApplicationFactory::dropHeld(const std::string& path) {
    if (held_.erase(path) > 0) {
        docx_.dropHeld(path);
    }
    officeHeld_->release(path);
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

} // namespace folioset::engine
