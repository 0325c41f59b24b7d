/*
 * Runs LibreOffice as a separate process on demand and makes every call into it under a time
 * limit. guard() starts an office when none is running or the last one exited, runs the work, and
 * turns UNO exceptions into Error through failed(), dropping the office when it timed out, died or
 * was disposed. A watchdog thread started in the constructor waits on wake_ for the deadline that
 * beginDocument sets and endDocument clears, and kills the process once the deadline passes, so a
 * hung call returns with an error. The watchdog and the calling thread share deadline_, timedOut_,
 * process_ and stopping_, which are written under mutex_.
 */
#include "word/office/OfficeSession.h"

#include <cstdlib>
#include <filesystem>

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <sys/wait.h>

#include "core/Error.h"

namespace folioset::word::office {

namespace {

using namespace std::chrono_literals;

// Measured from the start of start(), so every attempt of one start shares these 60 seconds.
constexpr auto kStartLimit = 60s;
// LibreOffice asks to be started again after it made a new profile.
constexpr int kRestartRequested = 81;

// The UNO runtime of this process, made once: it only talks to the offices over their pipes.
uno::Reference<uno::XComponentContext> localContext() {
    // Function statics with a lock make the runtime once per process, even when two threads start
    // at the same time.
    static std::mutex mutex;
    static uno::Reference<uno::XComponentContext> context;
    const std::lock_guard lock(mutex);
    if (!context.is()) {
        // The runtime reads LibreOffice's own bootstrap file for its services and types.
        setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" FOLIOSET_URE_PROGRAM_DIR "/fundamentalrc",
               0);
        // The last argument of setenv is 0, so an URE_BOOTSTRAP already set in the environment is
        // kept.
        context = cppu::defaultBootstrap_InitialComponentContext();
    }
    return context;
}

} // namespace

#if defined(FOLIOSET_SANITIZE_BUILD)
// The UNO runtime keeps its type descriptions until the process ends; they are not Folioset's
// leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libuno_cppuhelpergcc3.so\n";
}
#endif

// The office loads and stores by file URL; a relative path is first made absolute against the
// current working directory.
rtl::OUString fileUrl(const std::string& path) {
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    rtl::OUString url;
    osl::FileBase::getFileURLFromSystemPath(ou(absolute), url);
    return url;
}

// An unset or empty variable keeps the default. strtol reads only leading digits, so "90s" gives
// 90 seconds, while "abc", "0" or "-5" keep the default limit.
OfficeSettings OfficeSettings::fromEnvironment() {
    OfficeSettings settings;
    if (const char* program = std::getenv("FOLIOSET_OFFICE"); program && *program) {
        settings.program = program;
    }
    if (const char* limit = std::getenv("FOLIOSET_OFFICE_TIME_LIMIT"); limit && *limit) {
        const long seconds = std::strtol(limit, nullptr, 10);
        if (seconds > 0) {
            settings.timeLimit = std::chrono::seconds(seconds);
        }
    }
    return settings;
}

// Checks only that the configured program is executable by this process, not that it runs.
bool officeInstalled(const OfficeSettings& settings) {
    return access(settings.program.c_str(), X_OK) == 0;
}

OfficeSession::OfficeSession(OfficeSettings settings)
    : settings_(std::move(settings)), watchdog_([this] { watch(); }) {}

// stopping_ is set under the lock and the watchdog is woken, so its loop ends and the join returns
// before the office is torn down.
OfficeSession::~OfficeSession() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    if (desktop_.is() && process_ && !process_->exited()) {
        try {
            desktop_->terminate();
        } catch (const uno::Exception&) {
            // The process is ended below either way.
        }
    }
    desktop_.clear();
    process_.reset();
}

// With no deadline it waits without limit. A notify wakes it early, and the loop reads deadline_
// again, because beginDocument or start may have moved it. A time-out counts only if a deadline is
// still set and has really passed. Resetting deadline_ means one deadline kills at most once.
void OfficeSession::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!deadline_) {
            wake_.wait(lock);
            continue;
        }
        if (wake_.wait_until(lock, *deadline_) == std::cv_status::timeout && deadline_ &&
            std::chrono::steady_clock::now() >= *deadline_) {
            // The call that hangs returns with an error once its office is gone.
            timedOut_ = true;
            deadline_.reset();
            if (process_) {
                process_->kill();
            }
        }
    }
}

// Opens a window of settings_.timeLimit for one document's work and clears timedOut_, so an
// earlier time-out is not reported again. The notify makes the watchdog wait on the new deadline.
void OfficeSession::beginDocument() {
    {
        const std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + settings_.timeLimit;
        timedOut_ = false;
    }
    wake_.notify_all();
}

// The watchdog then goes back to waiting without a limit.
void OfficeSession::endDocument() {
    {
        const std::lock_guard lock(mutex_);
        deadline_.reset();
    }
    wake_.notify_all();
}

// The profile is made once and kept across restarts and later starts, so an office asked to start
// again after making a new profile finds that profile.
void OfficeSession::start(const std::string& path) {
    if (!officeInstalled(settings_)) {
        throw Error(path, "this document is edited through LibreOffice Writer, which is not "
                          "installed (" +
                              settings_.program +
                              " is missing); install the package libreoffice-writer and try "
                              "again");
    }
    const auto began = std::chrono::steady_clock::now();
    if (!profile_) {
        profile_.emplace();
    }
    uno::Reference<uno::XComponentContext> local;
    try {
        local = localContext();
    } catch (const uno::Exception& error) {
        throw Error(path, "LibreOffice's UNO runtime cannot be started (" + utf8(error.Message) +
                              "); reinstall the package libreoffice-writer and try again");
    }
    const uno::Reference<css::bridge::XUnoUrlResolver> resolver(
        local->getServiceManager()->createInstanceWithContext(
            ou("com.sun.star.bridge.UnoUrlResolver"), local),
        uno::UNO_QUERY_THROW);
    std::unique_ptr<OfficeProcess> process;
    uno::Reference<uno::XComponentContext> remote;
    // At most three processes are tried. Each is polled every 50 ms until it answers, exits, or
    // kStartLimit has passed since `began`. Example: the first process makes its profile and exits
    // with 81, and the second attempt connects.
    for (int attempt = 0; attempt < 3 && !remote.is(); ++attempt) {
        process = std::make_unique<OfficeProcess>(settings_.program, profile_->path());
        const std::string url =
            "uno:pipe,name=" + process->pipeName() + ";urp;StarOffice.ComponentContext";
        int status = 0;
        while (!remote.is() && !process->exited(&status) &&
               std::chrono::steady_clock::now() - began < kStartLimit) {
            try {
                remote.set(resolver->resolve(ou(url)), uno::UNO_QUERY_THROW);
            } catch (const uno::Exception&) {
                std::this_thread::sleep_for(50ms);
            }
        }
        // Any failure other than an exit asking for a restart ends the attempts at once.
        if (!remote.is() && !(process->exited(&status) && WIFEXITED(status) &&
                              WEXITSTATUS(status) == kRestartRequested)) {
            break;
        }
    }
    if (!remote.is()) {
        throw Error(path, "LibreOffice did not start (" + settings_.program +
                              "); check that LibreOffice Writer runs, and try again");
    }
    {
        // Set under the lock because the watchdog may kill this process from its own thread.
        const std::lock_guard lock(mutex_);
        process_ = std::move(process);
    }
    desktop_ = css::frame::Desktop::create(remote);
    {
        // Starting the office is not the document's time.
        const std::lock_guard lock(mutex_);
        // Only a document window already running is moved, so the time spent starting the office
        // is not charged to it.
        if (deadline_) {
            deadline_ = std::chrono::steady_clock::now() + settings_.timeLimit;
        }
    }
    wake_.notify_all();
    // Reached only when a start succeeds, so startTime_ adds the time of successful starts,
    // including the failed attempts inside them.
    ++startCount_;
    startTime_ += std::chrono::steady_clock::now() - began;
}

// The process is taken out of process_ under the lock, so the watchdog no longer sees it, and it
// is killed outside the lock. With desktop_ cleared, the next guard starts a new office.
void OfficeSession::dropOffice() {
    desktop_.clear();
    std::unique_ptr<OfficeProcess> process;
    {
        const std::lock_guard lock(mutex_);
        process = std::move(process_);
    }
    if (process) {
        process->kill();
    }
}

// An Error thrown by the work passes through unchanged, so the messages of load and of format
// refusals reach the user. A DisposedException is treated as an office that is gone.
void OfficeSession::guard(const std::string& path, const std::function<void()>& work) {
    if (process_ && process_->exited()) {
        dropOffice();
    }
    if (!desktop_.is()) {
        start(path);
    }
    try {
        work();
        return;
    } catch (const Error&) {
        throw;
    } catch (const css::lang::DisposedException& error) {
        failed(path, error.Message, true);
    } catch (const uno::Exception& error) {
        failed(path, error.Message, false);
    }
}

// Always throws. After a time-out, a death or a disposal the office is dropped so that the next
// guard starts a fresh one. Any other UNO failure keeps the office and reports its message.
void OfficeSession::failed(const std::string& path, const rtl::OUString& message, bool disposed) {
    {
        bool timedOut = false;
        {
            const std::lock_guard lock(mutex_);
            timedOut = timedOut_;
        }
        const bool died = process_ && process_->exited();
        if (timedOut || died || disposed) {
            dropOffice();
            throw Error(path, timedOut
                                  ? "LibreOffice took longer than " +
                                        std::to_string(settings_.timeLimit.count()) +
                                        " seconds on this document and was stopped; the document "
                                        "was left unchanged"
                                  : "LibreOffice stopped while working on this document; the "
                                    "document was left unchanged");
        }
        throw Error(path, "LibreOffice could not edit the document (" + utf8(message) +
                              "); it was left unchanged");
    }
}

// The document opens hidden in a new frame ("_blank"). A bad argument or an I/O failure both
// become the one Error below, while other UNO exceptions reach guard.
uno::Reference<css::lang::XComponent> OfficeSession::load(const std::string& path) {
    const uno::Reference<css::frame::XComponentLoader> loader(desktop_, uno::UNO_QUERY_THROW);
    const uno::Sequence<css::beans::PropertyValue> args = properties({
        property("Hidden", uno::Any(true)),
        // css::document::MacroExecMode::NEVER_EXECUTE, css::document::UpdateDocMode::NO_UPDATE
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),
        property("UpdateDocMode", uno::Any(sal_Int16(0))),
    });
    uno::Reference<css::lang::XComponent> document;
    try {
        document = loader->loadComponentFromURL(fileUrl(path), ou("_blank"), 0, args);
    } catch (const css::lang::IllegalArgumentException&) {
        document.clear();
    } catch (const css::io::IOException&) {
        document.clear();
    }
    if (!document.is()) {
        throw Error(path, "LibreOffice cannot open the document: it is damaged, protected by a "
                          "password, or not a text document");
    }
    return document;
}

// storeToURL writes a copy under `filter` and leaves the document bound to its own file. Overwrite
// is needed because the target already exists: StoredCopy creates it before the store.
void OfficeSession::store(const uno::Reference<css::lang::XComponent>& document,
                          const std::string& path, const std::string& filter) {
    const uno::Reference<css::frame::XStorable> storable(document, uno::UNO_QUERY_THROW);
    const uno::Sequence<css::beans::PropertyValue> args = properties({
        property("FilterName", uno::Any(ou(filter))),
        property("Overwrite", uno::Any(true)),
    });
    storable->storeToURL(fileUrl(path), args);
}

// noexcept, so destructors such as ~OfficeDocument and ClosedAtEnd can call it. A component
// without XCloseable is disposed instead, and a null reference does nothing.
void OfficeSession::close(const uno::Reference<css::lang::XComponent>& document) noexcept {
    try {
        const uno::Reference<css::util::XCloseable> closeable(document, uno::UNO_QUERY);
        if (closeable.is()) {
            closeable->close(true);
        } else if (document.is()) {
            document->dispose();
        }
    } catch (...) {
        // A document of an office that is gone needs no closing.
    }
}

} // namespace folioset::word::office
