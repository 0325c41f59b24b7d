#include "support/OrdinaryUser.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folioset::testing {

namespace {

// The child's whole answer; a short write leaves the parent an answer that no check expects.
void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t written = write(fd, text.data() + at, text.size() - at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        at += static_cast<std::size_t>(written);
    }
}

// Every id given up, the saved ones too, so that the work cannot take root back.
bool becomeOrdinaryUser() {
    return setgroups(0, nullptr) == 0 &&
           setresgid(kOrdinaryGroup, kOrdinaryGroup, kOrdinaryGroup) == 0 &&
           setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) == 0 &&
           geteuid() == kOrdinaryUser;
}

// In the child: only _exit, so that neither GoogleTest's nor the program's handlers run twice.
[[noreturn]] void runAsChild(int answer, const std::function<std::string()>& work) {
    std::string text;
    int status = 0;
    if (!becomeOrdinaryUser()) {
        text = std::string("(the test could not become an ordinary user: ") + std::strerror(errno) +
               ")";
        status = 1;
    } else {
        try {
            text = work();
        } catch (const std::exception& error) {
            text = std::string("(the ordinary user's work threw: ") + error.what() + ")";
            status = 1;
        } catch (...) {
            text = "(the ordinary user's work threw)";
            status = 1;
        }
    }
    writeAll(answer, text);
    _exit(status);
}

} // namespace

std::string asOrdinaryUser(const std::function<std::string()>& work) {
    if (geteuid() != 0) {
        return work();
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return std::string("(no pipe to the ordinary user: ") + std::strerror(errno) + ")";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        runAsChild(ends[1], work);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return std::string("(no child for the ordinary user: ") + std::strerror(errno) + ")";
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got = 0; (got = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return text + "(the ordinary user's work ended by signal " +
               std::to_string(WTERMSIG(status)) + ")";
    }
    return text;
}

void handToOrdinaryUser(const std::filesystem::path& path) {
    if (geteuid() != 0) {
        return;
    }
    const auto hand = [](const std::filesystem::path& one) {
        if (lchown(one.c_str(), kOrdinaryUser, kOrdinaryGroup) != 0) {
            throw std::system_error(errno, std::generic_category(), "chown " + one.string());
        }
    };
    hand(path);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        hand(entry.path());
    }
}

} // namespace folioset::testing
