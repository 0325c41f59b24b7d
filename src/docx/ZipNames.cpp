/*
 * Finds the end record in the file's tail, follows the ZIP64 locator when its size or offset is
 * saturated, reads the whole central directory and checks each header's name for a NUL; any step
 * that fails gives false.
 */
#include "docx/ZipNames.h"

#include "core/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace folioset::docx {

namespace {

// Little-endian: bytes 0x34 0x12 with `bytes` 2 give 0x1234.
std::uint64_t little(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

} // namespace

bool centralDirectoryNameHoldsNul(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size < 22) {
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // The end record lies within the last 22 + 65535 bytes (its comment is at most 65535).
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 22 + 65535 + 20);
    std::string tail;
    if (!core::readAt(fd, tail, fileSize - tailSize, tailSize)) {
        return false;
    }
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    size_t end = std::string::npos;
    // Searches backwards from the last offset where a 22-byte record fits, so the signature
    // nearest the end wins; a 100-byte file is tried from 78 down to 0.
    for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (little(t + i, 4) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) {
        return false;
    }
    std::uint64_t size = little(t + end + 12, 4);
    std::uint64_t offset = little(t + end + 16, 4);
    // 0xFFFFFFFF in either field sends the reader to the ZIP64 end record, whose offset the
    // locator holds at its byte 8.
    if ((size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && end >= 20 &&
        little(t + end - 20, 4) == 0x07064b50) {
        std::string record;
        if (!core::readAt(fd, record, little(t + end - 20 + 8, 8), 56)) {
            return false;
        }
        const auto* r = reinterpret_cast<const unsigned char*>(record.data());
        if (little(r, 4) != 0x06064b50) {
            return false;
        }
        size = little(r + 40, 8);
        offset = little(r + 48, 8);
    }
    if (size > fileSize || offset > fileSize - size) {
        return false;
    }
    std::string directory;
    if (!core::readAt(fd, directory, offset, size)) {
        return false;
    }
    const auto* d = reinterpret_cast<const unsigned char*>(directory.data());
    // Each header is 46 fixed bytes and then name, extra field and comment, their lengths at bytes
    // 28, 30 and 32; the walk stops at a header that does not fit or lacks the signature.
    for (size_t at = 0; at + 46 <= directory.size() && little(d + at, 4) == 0x02014b50;) {
        const size_t nameLength = little(d + at + 28, 2);
        const size_t extraLength = little(d + at + 30, 2);
        const size_t commentLength = little(d + at + 32, 2);
        if (at + 46 + nameLength > directory.size()) {
            return false;
        }
        if (std::memchr(d + at + 46, 0, nameLength) != nullptr) {
            return true;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return false;
}

} // namespace folioset::docx
