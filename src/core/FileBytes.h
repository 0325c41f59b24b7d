#pragma once

// Reading and writing a whole stretch of an open file, however many calls the system makes of
// it and whatever signals interrupt them.

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <unistd.h>

namespace folioset::core {

// `size` bytes of `fd` from `offset` into `out`; false, with errno set (EIO for a file that
// ends first), when they cannot all be read.
inline bool readAt(int fd, std::string& out, std::uint64_t offset, std::uint64_t size) {
    out.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got =
            pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// All of `bytes` at `fd`'s position; false, with errno set (ENOSPC for a write that takes
// nothing), when they cannot all be written.
inline bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace folioset::core
