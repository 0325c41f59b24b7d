// The floor of a safe rewrite: every file is copied to a temporary file in its own folder, flushed
// with fsync, renamed over itself, and its folder flushed. Prints the wall time it took.

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool durableCopy(const std::string& path, std::vector<char>& buffer) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const std::string tmp = path + ".bench-tmp";
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer.data(), static_cast<size_t>(n));
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    if (out >= 0) {
        ::close(out);
    }
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    std::vector<char> buffer(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!durableCopy(argv[i], buffer)) {
            std::fprintf(stderr, "%s: could not copy\n", argv[i]);
            ++failed;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("durable copy of %d files: %.3f s\n", argc - 1, took.count());
    return failed == 0 ? 0 : 1;
}
