#include "word/DocumentReadAhead.h"

#include <sys/stat.h>

#include "docx/Package.h"

namespace folioset::word {

namespace {

// What the first steps of an edit read, read now: the package's directory and relationships,
// the settings (the view type) and the first section with its story references; and what the
// save reads first, the check of every part it copies as stored. The document is not changed.
EditedDocument readForEditing(const std::string& path) {
    EditedDocument document = EditedDocument::open(path);
    StoryEditor reader(document);
    reader.enterStory(StoryKind::Header);
    document.package->verifyStoredParts();
    return document;
}

bool stillTheVersionRead(const std::string& path, const docx::Package& package) {
    const std::optional<docx::FileIdentity> read = package.openedVersion();
    struct stat status {};
    return read && stat(path.c_str(), &status) == 0 && docx::identityOf(status) == *read;
}

} // namespace

DocumentReadAhead::DocumentReadAhead() : thread_([this] { work(); }) {}

DocumentReadAhead::~DocumentReadAhead() {
    drop();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DocumentReadAhead::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || busy_; });
        if (stopping_) {
            return;
        }
        const std::string path = path_;
        lock.unlock();
        std::optional<EditedDocument> document;
        try {
            document = readForEditing(path);
        } catch (...) {
            // Refused or failed: the run's own open of the document reports it, in its turn.
            // Nothing may leave this thread.
        }
        lock.lock();
        read_ = std::move(document);
        busy_ = false;
        wake_.notify_all();
    }
}

std::unique_lock<std::mutex> DocumentReadAhead::idle() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !busy_; });
    return lock;
}

void DocumentReadAhead::read(const std::string& path) {
    drop();
    {
        const std::lock_guard lock(mutex_);
        path_ = path;
        busy_ = true;
    }
    wake_.notify_all();
}

std::optional<EditedDocument> DocumentReadAhead::take(const std::string& path) {
    std::optional<EditedDocument> document;
    {
        const std::unique_lock lock = idle();
        if (path == path_) {
            document = std::move(read_);
        }
        read_.reset();
        path_.clear();
    }
    if (document && !stillTheVersionRead(path, *document->package)) {
        document.reset();
    }
    return document;
}

std::string DocumentReadAhead::path() {
    const std::lock_guard lock(mutex_);
    return path_;
}

void DocumentReadAhead::drop() {
    std::optional<EditedDocument> document;
    {
        const std::unique_lock lock = idle();
        document = std::move(read_);
        read_.reset();
        path_.clear();
    }
    // Released outside the lock: closing a package is the reader's work no longer.
}

} // namespace folioset::word
