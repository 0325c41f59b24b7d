#include "journal/RunJournal.h"

#include "core/FileBytes.h"
#include "docx/DurableReplace.h"
#include "journal/ContentDelta.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::journal {

namespace {

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? path : (current / path).lexically_normal().string();
}

// Creates `folder` and the folders above it that are missing, each the user's alone.
int makeFolders(const std::string& folder) {
    std::string partial;
    std::size_t start = 1;
    while (start <= folder.size()) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        partial = folder.substr(0, slash);
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        start = slash + 1;
    }
    return 0;
}

Kept compress(const std::string& path, const std::string& old, const std::string& now,
              timespec oldModified) {
    Kept kept;
    try {
        kept.entry.path = absolute(path);
        kept.entry.newSize = now.size();
        kept.entry.newHash = contentHash(now);
        kept.entry.oldSize = old.size();
        kept.entry.oldHash = contentHash(old);
        kept.entry.oldModified = oldModified;
        kept.delta = makeDelta(old, now);
    } catch (const std::exception& error) {
        kept.error = Error(path, error.what());
    }
    return kept;
}

// Reads both contents and compresses; a document's reading failure is that document's alone.
Kept keep(const docx::PendingReplace& replacement) {
    try {
        return compress(replacement.path(), replacement.replacedContent(), replacement.newContent(),
                        replacement.replacedModified());
    } catch (const Error& error) {
        return Kept{{}, {}, error};
    }
}

// What the replaced file is now, to tell whether it changed since its content was read.
std::optional<docx::FileIdentity> identityNow(const docx::PendingReplace& replacement) {
    struct stat status {};
    if (stat(replacement.target().c_str(), &status) != 0) {
        return std::nullopt;
    }
    return docx::identityOf(status);
}

} // namespace

RunJournal::RunJournal(std::string stateFolder, RunDescription description)
    : stateFolder_(std::move(stateFolder)), description_(std::move(description)) {}

RunJournal::~RunJournal() = default;

Error RunJournal::failure(const std::string& file, int err) const {
    return Error(file, "the way back to the document's old content could not be kept here (" +
                           docx::writeFailure(err) +
                           "), so the document was not changed; make room there and try again "
                           "(folioset-cli --no-journal runs without one)");
}

void RunJournal::makeFile() {
    const std::time_t now = std::time(nullptr);
    const std::string runs = runsFolder(stateFolder_);
    if (const int err = makeFolders(runs); err != 0) {
        throw failure(runs, err);
    }
    pruneRuns(stateFolder_, kRunsKept - 1, now);
    const std::string base = runName(now);
    for (int suffix = 1;; ++suffix) {
        name_ = suffix == 1 ? base : base + "-" + std::to_string(suffix);
        file_ = runs + "/" + name_ + kRunSuffix;
        // Made and held in one step: no other process sees it before it is held.
        held_ = HeldRun::tryHold(file_, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
        if (held_) {
            break;
        }
        if (errno != EEXIST) {
            throw failure(file_, errno);
        }
    }
    append(encodeHead(isoTime(now), description_.program, description_.options));
    nameToFlush_ = true;
}

// A record is written whole or not at all: a failed append is cut off again, so the records
// after it stay readable. When even that fails, nothing more is written and every later
// document fails, which leaves it unreplaced.
void RunJournal::append(const std::string& bytes) {
    if (broken_) {
        throw failure(file_, EIO);
    }
    if (!core::writeAll(held_->fd(), bytes)) {
        const int err = errno;
        broken_ = ftruncate(held_->fd(), static_cast<off_t>(size_)) != 0;
        throw failure(file_, err);
    }
    size_ += bytes.size();
}

std::vector<std::optional<Error>>
RunJournal::write(const std::vector<const docx::PendingReplace*>& replacements) {
    if (file_.empty()) {
        makeFile();
    }
    std::vector<Kept> kept;
    kept.reserve(replacements.size());
    std::uint64_t newest = 0;
    for (const docx::PendingReplace* replacement : replacements) {
        std::optional<Kept> prepared = worker_.take(replacement->serial());
        const auto read = readIdentities_.find(replacement->serial());
        const bool unchanged = read != readIdentities_.end() && read->second &&
                               read->second == identityNow(*replacement);
        if (read != readIdentities_.end()) {
            readIdentities_.erase(read);
        }
        kept.push_back(prepared && unchanged ? std::move(*prepared) : keep(*replacement));
        newest = std::max(newest, replacement->serial());
    }
    // Those prepared before and not asked for belong to documents that failed.
    worker_.forgetBefore(newest);
    std::erase_if(readIdentities_, [&](const auto& item) { return item.first < newest; });

    std::string records;
    std::string lastPath = lastPath_;
    std::vector<std::optional<Error>> errors;
    for (const Kept& one : kept) {
        errors.push_back(one.error);
        if (!one.error) {
            records += encodeEntry(one.entry, one.delta, lastPath);
            lastPath = one.entry.path;
        }
    }
    append(records);
    lastPath_ = std::move(lastPath);
    return errors;
}

void RunJournal::prepare(const docx::PendingReplace& replacement) {
    // Read now, on the run's thread, while the file still is the one replaced; the worker only
    // computes.
    auto contents = std::make_shared<std::pair<std::string, std::string>>();
    try {
        contents->first = replacement.replacedContent();
        contents->second = replacement.newContent();
    } catch (const Error&) {
        // Read again, and the failure reported, when the way back is written.
        return;
    }
    readIdentities_[replacement.serial()] = identityNow(replacement);
    worker_.submit(replacement.serial(), [contents, path = replacement.path(),
                                          modified = replacement.replacedModified()] {
        return compress(path, contents->first, contents->second, modified);
    });
}

void RunJournal::flush() {
    if (held_ && fdatasync(held_->fd()) != 0) {
        throw failure(file_, errno);
    }
    if (nameToFlush_) {
        // The run file's name is durable only once its folders are: no document is replaced
        // before its way back can be found after a crash.
        for (const std::string& folder : {runsFolder(stateFolder_), stateFolder_}) {
            if (const int err = docx::flushFolder(folder); err != 0) {
                throw failure(folder, err);
            }
        }
        nameToFlush_ = false;
    }
}

JournalInUse::JournalInUse(docx::ReplaceJournal* journal) noexcept {
    docx::setReplaceJournal(journal);
}

JournalInUse::~JournalInUse() {
    docx::setReplaceJournal(nullptr);
}

} // namespace folioset::journal
