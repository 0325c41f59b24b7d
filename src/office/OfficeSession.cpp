/*
 * Runs LibreOffice for a session and does the document work through it. guard() starts an office
 * on first use, or again after it died. start() launches OfficeProcess instances on one profile
 * and connects over their pipes; load() opens a private copy of each document; store() writes it
 * through a file descriptor; close() closes it and removes the copy. A watchdog thread sleeps
 * until beginDocument() sets a deadline and kills the office when that deadline passes. failed()
 * turns the office's exceptions into Errors and drops an office that died or timed out. mutex_
 * guards the state the watchdog shares (deadline_, timedOut_, process_, stopping_), and use_
 * serializes the calls that use the office.
 */
#include "office/OfficeSession.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
#include <fcntl.h>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/UniqueFd.h"
#include "core/UserFolders.h"
#include "docx/DurableReplace.h"
#include "docx/InputFile.h"
#include "office/OfficeStreams.h"

namespace folioset::office {

namespace {

using namespace std::chrono_literals;

// Counted from the moment start() begins, so every attempt to start the office shares these sixty
// seconds; it is not a budget per attempt.
constexpr auto kStartLimit = 60s;
// How long the destructor waits for an office that agreed to terminate before the OfficeProcess
// destructor signals it.
constexpr auto kTerminateLimit = 10s;
// LibreOffice asks to be started again after it made a new profile.
constexpr int kRestartRequested = 81;

// The UNO runtime of this process, made once: it only talks to the offices over their pipes.
uno::Reference<uno::XComponentContext> localContext() {
    static std::mutex mutex;
    static uno::Reference<uno::XComponentContext> context;
    const std::lock_guard lock(mutex);
    if (!context.is()) {
        // The runtime reads LibreOffice's own bootstrap file for its services and types.
        setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" FOLIOSET_URE_PROGRAM_DIR "/fundamentalrc",
               0);
        // When bootstrap throws, context stays empty, so the next call tries again. An
        // URE_BOOTSTRAP already set in the environment is kept, since setenv above is called with
        // its overwrite argument set to 0.
        context = cppu::defaultBootstrap_InitialComponentContext();
    }
    return context;
}

// The key a document's private copy is kept under: the office's own identity of the object.
uno::XInterface* identity(const uno::Reference<css::lang::XComponent>& document) {
    // Querying XInterface yields the object's canonical identity, so two different references to
    // one document map to the same key in copies_.
    const uno::Reference<uno::XInterface> object(document, uno::UNO_QUERY);
    return object.get();
}

// Removes a private copy and the folder made for it.
void removeCopy(const std::string& copy) {
    unlink(copy.c_str());
    // rmdir removes only an empty folder; privateCopy gives each copy a numbered folder of its
    // own, so this removes that folder once the copy is gone.
    rmdir(std::filesystem::path(copy).parent_path().c_str());
}

// What the office said, for a user: " (its reason)" without the source file and line the
// office appends, or nothing when that is all it said.
std::string officeReason(const rtl::OUString& message) {
    std::string reason = utf8(message);
    // Each pattern cuts the text at its first occurrence. For example, "Cannot load file at
    // ./sw/source/x.cxx:12" becomes "Cannot load file".
    for (const char* where : {" at ./", " at /", "\n"}) {
        if (const auto at = reason.find(where); at != std::string::npos) {
            reason.erase(at);
        }
    }
    // Strips trailing punctuation, so "General Error." and "General Error: " both become "General
    // Error".
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.' ||
                               reason.back() == ':' || reason.back() == '\n')) {
        reason.pop_back();
    }
    return reason.empty() ? std::string() : " (" + reason + ")";
}

} // namespace

#if defined(FOLIOSET_SANITIZE_BUILD)
// The UNO runtime keeps its type descriptions until the process ends; they are not Folioset's
// leaks. The generated type getters (cppu_detail_getUnoType) are inline in our own code and make
// their description outside their lock (rtl/instance.hxx), so two offices starting side by side
// may both make one and keep only the first.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libuno_cppuhelpergcc3.so\n"
           "leak:cppu_detail_getUnoType\n";
}
#endif

rtl::OUString fileUrl(const std::string& path) {
    std::error_code ignored;
    // The path is made absolute first, because a file URL needs one. The conversion's result code
    // is not checked.
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    rtl::OUString url;
    osl::FileBase::getFileURLFromSystemPath(ou(absolute), url);
    return url;
}

OfficeSettings OfficeSettings::fromEnvironment() {
    OfficeSettings settings;
    // An unset or empty variable keeps the default from OfficeSettings.
    if (const char* program = std::getenv("FOLIOSET_OFFICE"); program && *program) {
        settings.program = program;
    }
    if (const char* limit = std::getenv("FOLIOSET_OFFICE_TIME_LIMIT"); limit && *limit) {
        // strtol turns "0", "-5" or "abc" into zero or less, which keeps the default limit; "90"
        // gives 90 seconds.
        const long seconds = std::strtol(limit, nullptr, 10);
        if (seconds > 0) {
            settings.timeLimit = std::chrono::seconds(seconds);
        }
    }
    if (const char* offices = std::getenv("FOLIOSET_OFFICES"); offices && *offices) {
        // Taken as strtol returns it, with no range check, so "abc" gives 0.
        settings.offices = static_cast<int>(std::strtol(offices, nullptr, 10));
    }
    settings.templateFolder = core::userFolder("XDG_CACHE_HOME", ".cache");
    return settings;
}

bool officeInstalled(const OfficeSettings& settings) {
    // Checks only that the file may be executed by this user.
    return access(settings.program.c_str(), X_OK) == 0;
}

// template_ is built from settings_ after the move, which relies on settings_ being declared
// before template_. The watchdog thread starts here and runs watch() until the destructor sets
// stopping_.
OfficeSession::OfficeSession(OfficeSettings settings)
    : settings_(std::move(settings)), template_(settings_, profileSettings()),
      watchdog_([this] { watch(); }) {}

OfficeSession::~OfficeSession() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock and then notified, so watch() cannot miss it between its test of
        // stopping_ and its wait.
        stopping_ = true;
    }
    wake_.notify_all();
    // The watchdog is joined before the office is asked to end, so it cannot kill the process
    // while terminate() runs.
    watchdog_.join();
    askToEnd();
    // The wait happens only when the office agreed to end. Otherwise process_.reset() below leaves
    // it to the OfficeProcess destructor to end the process with signals.
    if (ending_.value_or(false) && process_) {
        process_->waitForExit(kTerminateLimit);
    }
    desktop_.clear();
    process_.reset();
}

void OfficeSession::askToEnd() noexcept {
    const std::lock_guard use(use_);
    // ending_ stays empty until the first call, so the office is asked at most once.
    if (ending_) {
        return;
    }
    ending_ = false;
    if (desktop_.is() && process_ && !process_->exited()) {
        // Asked to end, the office removes what it made and exits on its own; a signal comes
        // only when it does not.
        ending_ = true;
        try {
            ending_ = desktop_->terminate();
        } catch (...) {
            // The connection may go before the answer comes.
        }
    }
}

void OfficeSession::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!deadline_) {
            wake_.wait(lock);
            continue;
        }
        // After waking, the code checks again that deadline_ is still set and has passed, because
        // beginDocument() or endDocument() may have moved or cleared it during the wait.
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

void OfficeSession::beginDocument() {
    {
        const std::lock_guard lock(mutex_);
        // Calls may nest. Each begin gives a full limit from now, and only the end matching the
        // outermost begin clears the deadline. For example, begin, begin, end leaves the count at
        // 1 and the clock running; a further end clears it.
        ++timedDocuments_;
        timedOut_ = false;
        deadline_ = std::chrono::steady_clock::now() + settings_.timeLimit;
    }
    wake_.notify_all();
}

void OfficeSession::endDocument() {
    {
        const std::lock_guard lock(mutex_);
        // An end with no begin before it leaves the count at zero.
        if (timedDocuments_ > 0 && --timedDocuments_ == 0) {
            deadline_.reset();
        }
    }
    wake_.notify_all();
}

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
        // The profile is made once per session and reused by every office this session starts,
        // including those started after a crash.
        profile_.emplace(std::string(), &template_);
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
    for (int attempt = 0; attempt < 3 && !remote.is(); ++attempt) {
        // Assigning a new process destroys the one from the previous attempt, whose destructor
        // ends it and removes its pipe socket.
        process = std::make_unique<OfficeProcess>(settings_.program, profile_->path(),
                                                  profile_->temporaryPath());
        ++processStarts_;
        const std::string url =
            "uno:pipe,name=" + process->pipeName() + ";urp;StarOffice.ComponentContext";
        int status = 0;
        // Tries to connect every 20 ms until it succeeds, the process exits, or kStartLimit has
        // passed since `began`.
        while (!remote.is() && !process->exited(&status) &&
               std::chrono::steady_clock::now() - began < kStartLimit) {
            try {
                remote.set(resolver->resolve(ou(url)), uno::UNO_QUERY_THROW);
            } catch (const uno::Exception&) {
                std::this_thread::sleep_for(20ms);
            }
        }
        // Exit status 81 is the request to restart after a first start; any other failure ends the
        // attempts.
        const bool restart = !remote.is() && process->exited(&status) && WIFEXITED(status) &&
                             WEXITSTATUS(status) == kRestartRequested;
        if (!remote.is() && !restart) {
            break;
        }
        if (restart) {
            // The office has laid the profile out and exited: the next run starts from a copy.
            template_.keep(profile_->userPath());
        }
    }
    if (!remote.is()) {
        throw Error(path, "LibreOffice did not start (" + settings_.program +
                              "); check that LibreOffice Writer runs, and try again");
    }
    {
        const std::lock_guard lock(mutex_);
        // Set under mutex_ because watch() reads process_ from its own thread.
        process_ = std::move(process);
    }
    desktop_ = css::frame::Desktop::create(remote);
    {
        // Starting the office is not the document's time.
        const std::lock_guard lock(mutex_);
        // A deadline exists only when start() runs inside beginDocument/endDocument; the clock
        // then restarts so the document gets its full limit.
        if (deadline_) {
            deadline_ = std::chrono::steady_clock::now() + settings_.timeLimit;
        }
    }
    wake_.notify_all();
    ++startCount_;
    startTime_ += std::chrono::steady_clock::now() - began;
}

void OfficeSession::dropOffice() {
    // The desktop reference is released first, then process_ is taken out under the lock so the
    // watchdog no longer sees it. The local unique_ptr's destructor reaps the process after
    // kill().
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

void OfficeSession::guard(const std::string& path, const std::function<void()>& work) {
    const std::lock_guard use(use_);
    // An office that exited between calls is replaced before any work is done, rather than failing
    // the work.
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
        // A DisposedException means the connection to the office is gone, so failed() drops the
        // office.
        failed(path, error.Message, true);
    } catch (const uno::Exception& error) {
        failed(path, error.Message, false);
    }
}

void OfficeSession::failed(const std::string& path, const rtl::OUString& message, bool disposed) {
    {
        bool timedOut = false;
        {
            const std::lock_guard lock(mutex_);
            timedOut = timedOut_;
        }
        const bool died = process_ && process_->exited();
        // Only an office that timed out, died or was disposed is dropped. For any other exception
        // the office stays running for the next document.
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
        throw Error(path, "LibreOffice could not edit the document" + officeReason(message) +
                              "; it was left unchanged");
    }
}

std::string OfficeSession::privateCopy(const std::string& path) {
    // The file is opened once and checked through fstat on the same descriptor, so the file that
    // was checked is the one that gets copied.
    const core::UniqueFd source(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        throw Error(path, docx::readFailure(errno));
    }
    struct stat status {};
    if (fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw Error(path, "this is not a regular file; only document files can be edited");
    }
    // A folder of its own keeps the document's name, which the office's type detection reads.
    const std::string folder = profile_->documentsPath() + "/" + std::to_string(++copyCount_);
    if (mkdir(folder.c_str(), 0700) != 0) {
        throw Error(path, "a private copy for LibreOffice cannot be made (" +
                              std::string(std::strerror(errno)) +
                              "); check that the temporary folder is writable and not full");
    }
    const std::string name = std::filesystem::path(path).filename().string();
    std::string copy = folder + "/" + (name.empty() ? "document" : name);
    const core::UniqueFd target(open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!target) {
        throw Error(path, "a private copy for LibreOffice cannot be made (" +
                              std::string(std::strerror(errno)) + ")");
    }
    for (;;) {
        // Copies up to 1 GiB per call, and the loop repeats until the call returns 0 at end of
        // file.
        ssize_t copied = copy_file_range(source.get(), nullptr, target.get(), nullptr, 1 << 30, 0);
        if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL)) {
            // Across file systems, or where the kernel cannot, the bytes go through here.
            char buffer[1 << 16];
            copied = read(source.get(), buffer, sizeof buffer);
            for (ssize_t done = 0; copied > 0 && done < copied;) {
                const ssize_t written =
                    write(target.get(), buffer + done, static_cast<std::size_t>(copied - done));
                if (written <= 0) {
                    errno = written < 0 ? errno : ENOSPC;
                    copied = -1;
                    break;
                }
                done += written;
            }
        }
        if (copied == 0) {
            break;
        }
        if (copied < 0) {
            // errno is saved before removeCopy, whose unlink and rmdir may change it.
            const int err = errno;
            removeCopy(copy);
            throw Error(path, err == ENOSPC
                                  ? "a private copy for LibreOffice cannot be made: the "
                                    "temporary folder's disk is full; free some space and try "
                                    "again"
                                  : "a private copy for LibreOffice cannot be made (" +
                                        std::string(std::strerror(err)) + ")");
        }
    }
    return copy;
}

uno::Reference<css::lang::XComponent> OfficeSession::load(const std::string& path) {
    const std::string copy = privateCopy(path);
    const uno::Reference<css::frame::XComponentLoader> loader(desktop_, uno::UNO_QUERY_THROW);
    // Loaded hidden, never running macros and never updating links.
    const uno::Sequence<css::beans::PropertyValue> args = properties({
        property("Hidden", uno::Any(true)),
        // css::document::MacroExecMode::NEVER_EXECUTE, css::document::UpdateDocMode::NO_UPDATE
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),
        property("UpdateDocMode", uno::Any(sal_Int16(0))),
    });
    uno::Reference<css::lang::XComponent> document;
    try {
        // IllegalArgumentException and IOException count as a document the office cannot open. Any
        // other exception removes the copy and propagates to guard().
        document = loader->loadComponentFromURL(fileUrl(copy), ou("_blank"), 0, args);
    } catch (const css::lang::IllegalArgumentException&) {
        document.clear();
    } catch (const css::io::IOException&) {
        document.clear();
    } catch (...) {
        removeCopy(copy);
        throw;
    }
    if (!document.is()) {
        removeCopy(copy);
        throw Error(path, "LibreOffice cannot open the document: it is damaged, protected by a "
                          "password, or not a text document");
    }
    // The copy is kept under the document's identity so close() can find and remove it.
    copies_[identity(document)] = copy;
    return document;
}

void OfficeSession::store(const uno::Reference<css::lang::XComponent>& document, int fd,
                          const std::string& path, const std::string& filter) {
    const uno::Reference<css::frame::XStorable> storable(document, uno::UNO_QUERY_THROW);
    // The stream records the errno of its own write failures. The fd stays owned by the caller.
    const rtl::Reference<FileOutputStream> output(new FileOutputStream(fd));
    const uno::Sequence<css::beans::PropertyValue> args = properties({
        property("FilterName", uno::Any(ou(filter))),
        property("OutputStream", uno::Any(uno::Reference<css::io::XOutputStream>(output.get()))),
    });
    try {
        storable->storeToURL(ou("private:stream"), args);
    } catch (const uno::Exception&) {
        // A failure on the stream's side, such as a full disk, is reported as a write failure
        // rather than as the office's exception.
        if (output->error() != 0) {
            throw Error(path, docx::writeFailure(output->error()));
        }
        throw;
    }
    // Checked after a store that returned normally too, in case the office finished without
    // raising the stream's error.
    if (output->error() != 0) {
        throw Error(path, docx::writeFailure(output->error()));
    }
}

void OfficeSession::storeToFile(const uno::Reference<css::lang::XComponent>& document,
                                const std::string& path, const std::string& filter) {
    // An existing file is truncated; a new one is created readable only by its owner. UniqueFd
    // closes it on return or on throw.
    const core::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd) {
        throw Error(path, docx::writeFailure(errno));
    }
    store(document, fd.get(), path, filter);
}

void OfficeSession::close(const uno::Reference<css::lang::XComponent>& document) noexcept {
    if (!document.is()) {
        return;
    }
    const std::lock_guard use(use_);
    // The copy is looked up before the document is closed, and it is removed even when closing
    // throws.
    const auto copy = copies_.find(identity(document));
    try {
        const uno::Reference<css::util::XCloseable> closeable(document, uno::UNO_QUERY);
        if (closeable.is()) {
            // Passing true to close() hands ownership over along with the request, so a listener's
            // veto does not leave the document open.
            closeable->close(true);
        } else {
            document->dispose();
        }
    } catch (...) {
        // A document of an office that is gone needs no closing.
    }
    if (copy != copies_.end()) {
        removeCopy(copy->second);
        copies_.erase(copy);
    }
}

} // namespace folioset::office
