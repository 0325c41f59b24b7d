#include "office/OfficeProcess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/EndingSignals.h"
#include "core/Error.h"
#include "office/OfficeProfile.h"

namespace folioset::office {

namespace {

// The offices to kill when a signal ends Folioset; read by the signal handler.
constexpr int kSlots = 8;
std::atomic<pid_t> runningOffices[kSlots];

void endOffices() {
    for (auto& slot : runningOffices) {
        const pid_t pid = slot.load();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
        }
    }
}

void remember(pid_t pid) {
    for (auto& slot : runningOffices) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) {
            return;
        }
    }
}

void forget(pid_t pid) {
    for (auto& slot : runningOffices) {
        pid_t expected = pid;
        slot.compare_exchange_strong(expected, 0);
    }
}

} // namespace

OfficeProcess::OfficeProcess(const std::string& program, const std::string& profile,
                             const std::string& temporaryFolder) {
    static std::atomic<int> counter{0};
    pipeName_ =
        std::string(kProfilePrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const std::vector<std::string> args = {
        program,
        "--headless",
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        "--nofirststartwizard",
        "-env:UserInstallation=" + profileUrl(profile),
        "--accept=pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext",
    };
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // The office's temporary files go into its profile, and with it, never into the user's
    // temporary folder. Made before the fork: the child may only call what is safe there.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (!entry.starts_with("TMPDIR=") && !entry.starts_with("TMP=") &&
            !entry.starts_with("TEMP=")) {
            environment.emplace_back(entry);
        }
    }
    environment.push_back("TMPDIR=" + temporaryFolder);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    core::doOnEndingSignals<endOffices>();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        throw Error("",
                    std::string("LibreOffice cannot be started (") + std::strerror(errno) + ")");
    }
    if (pid_ == 0) {
        // Its own process group keeps a Ctrl-C in the terminal for Folioset, which ends the
        // office itself; and it dies when Folioset dies, however that happens.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // The profile's first start ends with a request to start again (exit 81), which the
        // start script would do; the connection loop starts a new process instead.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    remember(pid_);
}

bool OfficeProcess::exited(int* status) {
    // Reaped under the lock, so that kill() from the watchdog never signals a number that
    // another process may have been given since.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
        forget(pid_);
    }
    if (reaped_ && status) {
        *status = status_;
    }
    return reaped_;
}

bool OfficeProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!exited()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void OfficeProcess::kill() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
    }
}

OfficeProcess::~OfficeProcess() {
    if (!exited()) {
        ::kill(pid_, SIGTERM);
        if (!waitForExit(std::chrono::seconds(1))) {
            const std::lock_guard<std::mutex> lock(mutex_);
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
    }
    forget(pid_);
    // A killed office leaves the socket of its pipe behind; the name is this run's own.
    unlink(pipeSocket(kPipeFolder, pipeName_).c_str());
}

} // namespace folioset::office
