/*
 * Implements the .docx backend's word processor instances and the factory that makes them. Each
 * instance serves as both Application and Documents, keeps its opened documents in order with the
 * newest as the active one, and refuses every call after quit. All instances of one factory share
 * one SharedState: the story transfer, the held saves and the read-ahead readers. expectNext
 * starts reading the run's coming documents, holdSaves moves a finished read into the held state
 * for the next open, and writeHeld or dropHeld ends the hold on a path.
 */
#include "word/DocxApplication.h"

#include <algorithm>
#include <vector>

#include "core/Error.h"
#include "docx/DurableReplace.h"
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

    // Each open makes a new DocxDocument, even for a path already open; lastPath_ names the file
    // in later errors.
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

    // quit skips requireRunning, so a second call does not raise; every other member raises after
    // it.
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

// Marks the path held and, when a reader has that path, waits for it and moves its document into
// readAhead; a stale or failed read leaves nothing there. Only the first reader with that path is
// asked.
void DocxApplicationFactory::holdSaves(const std::string& path) {
    shared_->held.holding.insert(path);
    for (const auto& reader : shared_->readers) {
        if (reader->path() == path) {
            if (std::optional<EditedDocument> read = reader->take(path)) {
                shared_->held.readAhead[path] = std::move(*read);
            }
            break;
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
    // With no document kept for the path there is nothing to write, and the hold has already ended
    // above.
    if (!document.package) {
        return;
    }
    if (document.package->borrowsParts()) {
        // Its pasted parts are copied from their source's file, which this thread reads too.
        document.package->saveAs(path);
        return;
    }
    // Nothing else holds the package from here on, so in a run it is written on the group's
    // thread while the run edits its next document.
    docx::replaceFileDurablyLater(path, [package = std::move(document.package), path] {
        // The lambda owns the package, so the package stays alive until the deferred write runs.
        return package->writeReplacement(path);
    });
}

void DocxApplicationFactory::dropHeld(const std::string& path) {
    shared_->held.kept.erase(path);
    shared_->held.holding.erase(path);
    shared_->held.readAhead.erase(path);
}

void DocxApplicationFactory::expectNext(const std::vector<std::string>& next) {
    std::vector<std::shared_ptr<DocumentReadAhead>>& readers = shared_->readers;
    // Readers only grow, up to one for each document in the longest list seen so far.
    while (readers.size() < next.size()) {
        readers.push_back(std::make_shared<DocumentReadAhead>());
    }
    // A reader keeps a document still to come, read or under way, and drops any other.
    std::vector<std::string> unread = next;
    // Example: readers hold A and C and next is {B, C}; A is dropped, C is kept, leaving unread as
    // {B}, and the loop below gives B to the now empty reader.
    for (const auto& reader : readers) {
        const std::string path = reader->path();
        if (const auto it = std::find(unread.begin(), unread.end(), path); it != unread.end()) {
            unread.erase(it);
        } else {
            reader->drop();
        }
    }
    for (const auto& reader : readers) {
        if (unread.empty()) {
            break;
        }
        if (reader->path().empty()) {
            reader->read(unread.front());
            unread.erase(unread.begin());
        }
    }
}

} // namespace folioset::word
