#include "engine/MixedApplication.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/Error.h"
#include "docx/DurableReplace.h"
#include "engine/EditedFormat.h"
#include "office/OfficeDocument.h"
#include "office/OfficeSession.h"

namespace folioset::engine {

using office::ClosedAtEnd;
using office::DocumentAhead;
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
                     std::shared_ptr<OfficeSessions> sessions,
                     std::shared_ptr<HeldOfficeDocuments> held)
        : docx_(std::move(docx)), shared_(std::move(shared)), sessions_(std::move(sessions)),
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
        const std::shared_ptr<OfficeSession> session = sessions_->now();
        time(*session);
        officeDocuments_.push_back(
            std::make_unique<OfficeDocument>(session, *shared_, *held_, path));
        // A document held from an earlier step is open in the office that loaded it.
        time(officeDocuments_.back()->session());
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
        for (OfficeSession* session : timed_) {
            session->endDocument();
        }
        docx_->quit();
    }

  private:
    // The time limit holds from the first open in an office to the end of the work.
    void time(OfficeSession& session) {
        if (timed_.insert(&session).second) {
            session.beginDocument();
        }
    }

    void requireRunning() const {
        if (quit_) {
            throw Error(lastPath_, "the word processor instance has already quit");
        }
    }

    std::unique_ptr<Application> docx_;
    std::shared_ptr<SharedState> shared_;
    std::shared_ptr<OfficeSessions> sessions_;
    std::shared_ptr<HeldOfficeDocuments> held_;
    std::vector<std::unique_ptr<OfficeDocument>> officeDocuments_;
    Document* active_ = nullptr;
    std::string lastPath_;
    std::set<OfficeSession*> timed_;
    bool quit_ = false;
};

// A held document on its way to its office's store: closed, stored or not, by whichever thread
// lets it go last.
struct StoredLater {
    explicit StoredLater(KeptOfficeDocument document) : kept(std::move(document)) {}
    ~StoredLater() { kept.session->close(kept.component); }
    StoredLater(const StoredLater&) = delete;
    StoredLater& operator=(const StoredLater&) = delete;

    KeptOfficeDocument kept;
};

// An office takes 265 to 450 MB; a second one is worth its memory only beside a core of its own.
bool roomForSecondOffice() {
    if (std::thread::hardware_concurrency() < 2) {
        return false;
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            return kilobytes >= 1024LL * 1024;
        }
    }
    return false;
}

} // namespace

int MixedApplicationFactory::officeCount() const {
    return static_cast<int>(sessions_->sessions.size());
}

MixedApplicationFactory::MixedApplicationFactory(std::shared_ptr<StoryTransfer> transfer,
                                                 OfficeSettings settings)
    : shared_(std::make_shared<SharedState>()), docx_(shared_), settings_(std::move(settings)),
      sessions_(std::make_shared<OfficeSessions>()),
      officeHeld_(std::make_shared<HeldOfficeDocuments>()) {
    const int count =
        settings_.offices == 1 || (settings_.offices == 0 && !roomForSecondOffice()) ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        sessions_->sessions.push_back(std::make_shared<OfficeSession>(settings_));
    }
    shared_->transfer = std::move(transfer);
    // A story copied from a document only the office reads reaches a .docx target through a
    // temporary .docx the office stores.
    const std::weak_ptr<OfficeSessions> weak = sessions_;
    shared_->convertToDocx = [weak](const std::string& source, const std::string& docxPath) {
        const std::shared_ptr<OfficeSessions> sessions = weak.lock();
        if (!sessions) {
            throw Error(source, "the word processor has already quit");
        }
        const std::shared_ptr<OfficeSession> session = sessions->now();
        const TimedDocument timed(*session);
        session->guard(source, [&] {
            const ClosedAtEnd document(*session, session->load(source));
            office::refuseOutsideLink(document.component(), source, "MS Word 2007 XML");
            session->storeToFile(document.component(), docxPath, "MS Word 2007 XML");
        });
    };
}

MixedApplicationFactory::~MixedApplicationFactory() {
    ahead_.drop();
    shared_->convertToDocx = nullptr;
    // What the offices still hold is closed first; then they all end at once.
    officeHeld_.reset();
    for (const auto& session : sessions_->sessions) {
        session->askToEnd();
    }
}

std::unique_ptr<Application> MixedApplicationFactory::createApplication() {
    return std::make_unique<MixedApplication>(docx_.createApplication(), shared_, sessions_,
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
        // Loaded ahead by the other office: the document's work goes on there.
        if (std::optional<KeptOfficeDocument> loaded = ahead_.take(path)) {
            const auto& all = sessions_->sessions;
            sessions_->current = static_cast<std::size_t>(
                std::find(all.begin(), all.end(), loaded->session) - all.begin());
            officeHeld_->keep(path, std::move(*loaded));
        } else {
            officeHeld_->hold(path);
        }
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
    // In a run, stored on its office's own lane of the group while the run goes on with the next
    // document in the other office, so that two offices store side by side; the office works
    // for one thread at a time, so the next document loaded into this one waits for the store.
    const auto& all = sessions_->sessions;
    const int lane =
        1 + static_cast<int>(std::find(all.begin(), all.end(), kept->session) - all.begin());
    const auto document = std::make_shared<StoredLater>(std::move(*kept));
    docx::replaceFileDurablyLater(
        path,
        [document, path] {
            const KeptOfficeDocument& held = document->kept;
            const TimedDocument timed(*held.session);
            return office::writeStoredDocument(*held.session, held.component, held.filter, path,
                                               held.opened);
        },
        lane);
}

void MixedApplicationFactory::expectNext(const std::vector<std::string>& next) {
    // Each engine reads ahead the documents it edits, up to the first it does not, or that is
    // refused when its turn comes. A document is named here once for each document before it
    // that it waits behind; its content is looked at the first time only. That answer decides
    // no more than what is read ahead: the document's own turn looks again.
    std::map<std::string, std::optional<bool>> engines;
    std::vector<std::string> docx;
    bool officeFirst = false;
    for (const std::string& path : next) {
        std::optional<bool> office;
        if (const auto known = aheadEngines_.find(path); known != aheadEngines_.end()) {
            office = known->second;
        } else {
            try {
                office = editedThroughOffice(editableFormat(path));
            } catch (const Error&) {
                // Refused in its turn, with its reason; nothing is read ahead from it on.
            }
        }
        engines[path] = office;
        if (!office) {
            break;
        }
        if (*office) {
            officeFirst = docx.empty();
            break;
        }
        docx.push_back(path);
    }
    aheadEngines_ = std::move(engines);
    docx_.expectNext(docx);
    if (sessions_->sessions.size() < 2 || next.empty()) {
        ahead_.drop();
        return;
    }
    if (officeFirst) {
        ahead_.load(next.front(), sessions_->sessions[1 - sessions_->current]);
    }
}

void MixedApplicationFactory::dropHeld(const std::string& path) {
    if (held_.erase(path) > 0) {
        docx_.dropHeld(path);
    }
    officeHeld_->release(path);
}

int MixedApplicationFactory::officeStarts() const {
    int starts = 0;
    for (const auto& session : sessions_->sessions) {
        starts += session->startCount();
    }
    return starts;
}

std::chrono::duration<double> MixedApplicationFactory::officeStartTime() const {
    std::chrono::duration<double> time{0};
    for (const auto& session : sessions_->sessions) {
        time += session->startTime();
    }
    return time;
}

int MixedApplicationFactory::officePid() const {
    return sessions_->now()->officePid();
}

} // namespace folioset::engine
