// The floor of a safe rewrite: every file is copied to a temporary file in its own folder, flushed
// with fsync, renamed over itself, and its folder flushed. Prints the wall time it took.
// With --unpack-main, each file's word/document.xml is also unpacked once (its checksum checked),
// the least an edit of a Word document has to read.
//   folioset-bench-durable-copy [--unpack-main] FILE...

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <zip.h>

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

bool unpackMain(const std::string& path, std::vector<char>& buffer) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return false;
    }
    zip_file_t* file = zip_fopen(archive, "word/document.xml", 0);
    bool ok = file != nullptr;
    while (ok) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
    }
    if (file != nullptr) {
        zip_fclose(file);
    }
    zip_discard(archive);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool unpack = argc > 1 && std::string(argv[1]) == "--unpack-main";
    if (unpack) {
        ++first;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--unpack-main] FILE...\n", argv[0]);
        return 2;
    }
    std::vector<char> buffer(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int i = first; i < argc; ++i) {
        if (unpack && !unpackMain(argv[i], buffer)) {
            std::fprintf(stderr, "%s: could not unpack word/document.xml\n", argv[i]);
            ++failed;
        }
        if (!durableCopy(argv[i], buffer)) {
            std::fprintf(stderr, "%s: could not copy\n", argv[i]);
            ++failed;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("durable copy of %d files: %.3f s\n", argc - first, took.count());
    return failed == 0 ? 0 : 1;
}
