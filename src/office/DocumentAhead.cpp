#include "office/DocumentAhead.h"

#include "office/OfficeDocument.h"
#include "office/OfficeSession.h"

namespace folioset::office {

DocumentAhead::DocumentAhead() : thread_([this] { work(); }) {}

DocumentAhead::~DocumentAhead() {
    drop();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DocumentAhead::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || (busy_ && session_); });
        if (stopping_) {
            return;
        }
        const std::string path = path_;
        const std::shared_ptr<OfficeSession> session = session_;
        lock.unlock();
        std::optional<KeptOfficeDocument> loaded;
        // The office's time limit holds for the loading as for any document's work.
        session->beginDocument();
        try {
            loaded = loadChecked(session, path);
        } catch (...) {
            // Refused or failed: the run's own open of the document reports it. Nothing may
            // leave this thread.
        }
        session->endDocument();
        lock.lock();
        loaded_ = std::move(loaded);
        session_.reset();
        busy_ = false;
        wake_.notify_all();
    }
}

std::unique_lock<std::mutex> DocumentAhead::idle() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !busy_; });
    return lock;
}

void DocumentAhead::load(const std::string& path, std::shared_ptr<OfficeSession> session) {
    drop();
    {
        const std::lock_guard lock(mutex_);
        path_ = path;
        session_ = std::move(session);
        busy_ = true;
    }
    wake_.notify_all();
}

std::optional<KeptOfficeDocument> DocumentAhead::take(const std::string& path) {
    std::optional<KeptOfficeDocument> document;
    {
        const std::unique_lock lock = idle();
        if (path == path_) {
            document = std::move(loaded_);
            loaded_.reset();
            path_.clear();
        }
    }
    if (!document) {
        drop();
    }
    return document;
}

void DocumentAhead::drop() {
    std::optional<KeptOfficeDocument> loaded;
    {
        const std::unique_lock lock = idle();
        loaded = std::move(loaded_);
        loaded_.reset();
        path_.clear();
    }
    if (loaded) {
        loaded->session->close(loaded->component);
    }
}

} // namespace folioset::office
