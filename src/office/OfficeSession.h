#pragma once

// The office of one run: started on first need, restarted after it crashed or hung, ended when
// the session goes. Every call into the office goes through `guard`, which turns what the
// office raises into an Error naming the document, and a per-document time limit kills an office
// that stops answering.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "office/OfficeProcess.h"
#include "office/OfficeProfile.h"
#include "office/OfficeSettings.h"
#include "office/ProfileTemplate.h"
#include "office/Uno.h"

namespace folioset::office {

class OfficeSession {
  public:
    explicit OfficeSession(OfficeSettings settings);
    ~OfficeSession();
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    // The time limit runs from the opening of a document to the end of its work. Documents of
    // one office may overlap (one stored while the next is loaded): the limit then runs from
    // the last one begun until every one has ended.
    void beginDocument();
    void endDocument();

    // Runs `work` against the office, starting it when needed. What the office raises becomes
    // an Error on `path`; an office that died or overran the time limit is dropped, and the next
    // call starts a new one. One thread at a time works with the office: a call from another
    // thread waits until the work under way, and any it nests, is done.
    void guard(const std::string& path, const std::function<void()>& work);

    // Loads a private copy of the document, hidden, with macros and links left alone: the
    // office keeps whatever files it makes for a document (locks, temporary copies) in its own
    // folder, never beside the document, and a relative link names nothing of the user's
    // folder. Raises Error when the file cannot be read. Call inside guard.
    uno::Reference<css::lang::XComponent> load(const std::string& path);
    // Stores the document with `filter` into the open file `fd`, written from its start; a
    // write that fails raises Error on `path` with the reason ("the disk is full"). Call inside
    // guard.
    void store(const uno::Reference<css::lang::XComponent>& document, int fd,
               const std::string& path, const std::string& filter);
    // The same into a new file at `path` (made, or emptied), which the caller reads back.
    void storeToFile(const uno::Reference<css::lang::XComponent>& document, const std::string& path,
                     const std::string& filter);
    // Closes without saving and removes the document's private copy; never raises.
    void close(const uno::Reference<css::lang::XComponent>& document) noexcept;

    // Asks the office to end, without waiting for it to exit, which the session's end does: the
    // offices of a run end side by side. Nothing more may be asked of the session after it.
    void askToEnd() noexcept;

    // How many offices were started, and the time they took to answer.
    int startCount() const { return startCount_; }
    // How many office processes were started for them: one per office when the prepared
    // profile serves, two when the office had to lay a new profile out first.
    int processStarts() const { return processStarts_; }
    std::chrono::duration<double> startTime() const { return startTime_; }
    // The running office's process, or -1.
    pid_t officePid() const { return process_ ? process_->pid() : -1; }

  private:
    void start(const std::string& path);
    // Copies the file at `path` into the profile, where the office may read it.
    std::string privateCopy(const std::string& path);
    void dropOffice();
    // The Error for what the office raised; an office that died or hung is dropped first.
    [[noreturn]] void failed(const std::string& path, const rtl::OUString& message, bool disposed);
    void watch();

    OfficeSettings settings_;
    ProfileTemplate template_;
    std::optional<OfficeProfile> profile_;
    std::unique_ptr<OfficeProcess> process_;
    uno::Reference<css::frame::XDesktop2> desktop_;
    // The private copy of each open document, removed when it closes.
    std::map<uno::XInterface*, std::string> copies_;
    int copyCount_ = 0;
    int startCount_ = 0;
    int processStarts_ = 0;
    std::chrono::duration<double> startTime_{0};

    // Held by the thread working with the office (guard, close).
    std::recursive_mutex use_;
    // Once it was asked to end: whether the office said it ends.
    std::optional<bool> ending_;

    std::mutex mutex_;
    std::condition_variable wake_;
    int timedDocuments_ = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool timedOut_ = false;
    bool stopping_ = false;
    std::thread watchdog_;
};

// A document open in the office, closed with its private copy however the work with it ends,
// unless it is released to a longer-lived owner.
class ClosedAtEnd {
  public:
    // The SDK's references have no move constructor: a copy is what there is.
    ClosedAtEnd(OfficeSession& session, const uno::Reference<css::lang::XComponent>& component)
        : session_(session), component_(component) {}
    ~ClosedAtEnd() { session_.close(component_); }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

    const uno::Reference<css::lang::XComponent>& component() const { return component_; }
    uno::Reference<css::lang::XComponent> release() { return std::exchange(component_, {}); }

  private:
    OfficeSession& session_;
    uno::Reference<css::lang::XComponent> component_;
};

} // namespace folioset::office
