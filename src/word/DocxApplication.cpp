#include "word/DocxApplication.h"

#include <vector>

#include "core/Error.h"
#include "docx/Package.h"
#include "word/DocumentReadAhead.h"
#include "word/DocxDocument.h"

namespace folioset::word {

namespace {

class DocxApplication final : public Application, public Documents {
  public:
    explicit DocxApplication(std::shared_ptr<SharedState> shared) : shared_(std::move(shared)) {}

    Documents& documents() override {
        requireRunning();
        return *this;
    }

    Document& open(const std::string& path) override {
        requireRunning();
        lastPath_ = path;
        documents_.push_back(std::make_unique<DocxDocument>(path, shared_));
        return *documents_.back();
    }

    Document& activeDocument() override {
        requireRunning();
        if (documents_.empty()) {
            throw Error(lastPath_, "no document is open in this word processor instance");
        }
        return *documents_.back();
    }

    Application& application() override {
        requireRunning();
        return *this;
    }

    void setDisplayAlerts(bool on) override {
        requireRunning();
        displayAlerts_ = on;
    }

    void quit() override {
        // Documents are closed without being written; the clipboard stays with the factory.
        documents_.clear();
        quit_ = true;
    }

  private:
    void requireRunning() const {
        if (quit_) {
            throw Error(lastPath_, "the word processor instance has already quit");
        }
    }

    std::shared_ptr<SharedState> shared_;
    std::vector<std::unique_ptr<DocxDocument>> documents_;
    std::string lastPath_;
    bool displayAlerts_ = true;
    bool quit_ = false;
};

} // namespace

DocxApplicationFactory::DocxApplicationFactory(std::shared_ptr<StoryTransfer> transfer)
    : shared_(std::make_shared<SharedState>()) {
    shared_->transfer = std::move(transfer);
}

DocxApplicationFactory::DocxApplicationFactory(std::shared_ptr<SharedState> shared)
    : shared_(std::move(shared)) {}

std::unique_ptr<Application> DocxApplicationFactory::createApplication() {
    return std::make_unique<DocxApplication>(shared_);
}

void DocxApplicationFactory::holdSaves(const std::string& path) {
    shared_->held.holding.insert(path);
    if (shared_->nextDocument) {
        if (std::optional<EditedDocument> read = shared_->nextDocument->take(path)) {
            shared_->held.readAhead[path] = std::move(*read);
        }
    }
}

void DocxApplicationFactory::writeHeld(const std::string& path) {
    HeldSaves& held = shared_->held;
    const auto it = held.kept.find(path);
    EditedDocument document;
    if (it != held.kept.end()) {
        document = std::move(it->second);
        held.kept.erase(it);
    }
    held.holding.erase(path);
    held.readAhead.erase(path);
    if (document.package) {
        document.package->saveAs(path);
    }
}

void DocxApplicationFactory::dropHeld(const std::string& path) {
    shared_->held.kept.erase(path);
    shared_->held.holding.erase(path);
    shared_->held.readAhead.erase(path);
}

void DocxApplicationFactory::expectNext(const std::string& path) {
    if (path.empty()) {
        if (shared_->nextDocument) {
            shared_->nextDocument->drop();
        }
        return;
    }
    if (!shared_->nextDocument) {
        shared_->nextDocument = std::make_shared<DocumentReadAhead>();
    }
    shared_->nextDocument->read(path);
}

} // namespace folioset::word
