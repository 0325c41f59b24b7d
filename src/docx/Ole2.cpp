/*
 * Reads just enough of an OLE2 compound file, through a descriptor and pread, to list its
 * directory names and fetch the start of one stream. CompoundFile must load its header first:
 * readHeader sets the sector size that every later offset depends on. Its walks then follow sector
 * chains. next looks up the FAT, whose own sectors fatSectorAt finds in the header or the DIFAT
 * chain, and forEachEntry walks the directory chain, decoding each 128-byte entry's name.
 * readCompoundFile wraps the fstat, the header check and one read into a single call, and every
 * read is checked against the file size.
 */
#include "docx/Ole2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "core/Ascii.h"
#include "docx/Limits.h"

namespace folioset::docx {

namespace {

// Marks the end of a sector chain; next and fatSectorAt also return it when a read fails, so
// callers simply stop walking.
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
// Sector numbers above this are markers rather than places in the file, and any walk stops when it
// meets one.
constexpr std::uint32_t lastRegularSector = 0xFFFFFFFA;

// Assembles the bytes little-endian, so the result does not depend on the host's byte order.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

class CompoundFile {
  public:
    CompoundFile(int fd, off_t size) : fd_(fd), size_(size) {}

    bool readHeader() {
        if (!readAt(0, header_, sizeof header_)) {
            return false;
        }
        // The header's sector shift: 9 gives 512-byte sectors and 12 gives 4096; anything else is
        // rejected, so sectorSize_ only ever holds one of the two.
        const unsigned shift = le16(header_ + 0x1E);
        if (shift != 9 && shift != 12) {
            return false;
        }
        sectorSize_ = 1u << shift;
        return true;
    }

    // The sector after `sector` in its chain, read from the FAT through the DIFAT.
    std::uint32_t next(std::uint32_t sector) {
        // With 512-byte sectors each FAT sector holds 128 entries, so sector 300 is entry 44 of
        // FAT sector index 2, read 176 bytes into it.
        const std::uint32_t perSector = sectorSize_ / 4;
        const std::uint32_t fatIndex = sector / perSector;
        const std::uint32_t fatSector = fatSectorAt(fatIndex);
        // A missing or special FAT sector number ends the chain instead of being turned into a
        // file offset.
        if (fatSector > lastRegularSector) {
            return endOfChain;
        }
        unsigned char entry[4];
        if (!readAt(sectorOffset(fatSector) + 4 * static_cast<off_t>(sector % perSector), entry,
                    4)) {
            return endOfChain;
        }
        return le32(entry);
    }

    std::vector<std::string> directoryNames() {
        std::vector<std::string> names;
        forEachEntry(
            [&names](std::string name, const unsigned char*) { names.push_back(std::move(name)); });
        return names;
    }

    std::vector<unsigned char> streamHead(const std::string& wanted, size_t n) {
        std::vector<unsigned char> head;
        forEachEntry([&](const std::string& name, const unsigned char* entry) {
            // Only the first matching entry that yields bytes is kept; a match rejected below
            // leaves head empty, so a later entry of the same name is still tried.
            if (!head.empty() || !core::equalIgnoringAsciiCase(name, wanted)) {
                return;
            }
            const std::uint32_t start = le32(entry + 0x74);
            const std::uint32_t size = le32(entry + 0x78);
            // Streams under the mini-stream cutoff live in small sectors; a Word main stream
            // never does, so they are not followed.
            if (size < le32(header_ + 0x38) || size < n || n > sectorSize_ ||
                start > lastRegularSector) {
                return;
            }
            std::vector<unsigned char> bytes(n);
            if (readAt(sectorOffset(start), bytes.data(), n)) {
                head = std::move(bytes);
            }
        });
        return head;
    }

  private:
    template <typename Visit> void forEachEntry(Visit visit) {
        // Each directory sector is visited at most once, and no more than maxOle2DirectorySectors
        // in all, so a chain that loops back or runs on still ends.
        std::set<std::uint32_t> seen;
        std::vector<unsigned char> sector(sectorSize_);
        for (std::uint32_t s = le32(header_ + 0x30);
             s <= lastRegularSector && seen.size() < maxOle2DirectorySectors &&
             seen.insert(s).second;
             s = next(s)) {
            // A sector lying past the end of the file ends the walk; the names already visited
            // stand.
            if (!readAt(sectorOffset(s), sector.data(), sectorSize_)) {
                break;
            }
            // Each 128-byte slot is one directory entry: four to a 512-byte sector, thirty-two to
            // a 4096-byte one.
            for (std::uint32_t e = 0; e + 128 <= sectorSize_; e += 128) {
                const unsigned char* entry = sector.data() + e;
                // The stored length is in bytes and counts the terminating zero, so a 3-character
                // name has length 8; the loop never reads past the 64-byte name field.
                const unsigned length = le16(entry + 64);
                std::string name;
                for (unsigned i = 0; i + 1 < length && i < 64; i += 2) {
                    const std::uint16_t c = le16(entry + i);
                    if (c == 0) {
                        break;
                    }
                    // Characters outside ASCII become '?', so later comparisons can only ever
                    // match on ASCII letters.
                    name.push_back(c < 128 ? static_cast<char>(c) : '?');
                }
                // Unused slots have an empty name and are not reported.
                if (!name.empty()) {
                    visit(std::move(name), entry);
                }
            }
        }
    }

    // The header fills the first sector-sized block, so sector 0 starts after it: with 512-byte
    // sectors, sector 3 starts at byte 2048.
    off_t sectorOffset(std::uint32_t sector) const {
        return static_cast<off_t>(sector + 1) * static_cast<off_t>(sectorSize_);
    }

    std::uint32_t fatSectorAt(std::uint32_t index) {
        // The header itself lists the first 109 FAT sectors, four bytes each, starting at offset
        // 0x4C.
        if (index < 109) {
            return le32(header_ + 0x4C + 4 * static_cast<std::size_t>(index));
        }
        // Further FAT sectors are listed in the DIFAT chain, the last slot of each pointing on.
        std::uint32_t remaining = index - 109;
        // The last slot of each DIFAT sector links to the next one, leaving 127 entries in a
        // 512-byte sector. FAT index 300 is then entry 191 past the header, which is slot 64 of
        // the second DIFAT sector.
        const std::uint32_t perSector = sectorSize_ / 4 - 1;
        std::uint32_t difat = le32(header_ + 0x44);
        // The guard bounds this walk as forEachEntry's does, so a DIFAT chain that loops cannot
        // run forever.
        for (size_t guard = 0; difat <= lastRegularSector && guard < maxOle2DirectorySectors;
             ++guard) {
            if (remaining < perSector) {
                unsigned char entry[4];
                if (!readAt(sectorOffset(difat) + 4 * static_cast<off_t>(remaining), entry, 4)) {
                    return endOfChain;
                }
                return le32(entry);
            }
            remaining -= perSector;
            unsigned char link[4];
            if (!readAt(sectorOffset(difat) + 4 * static_cast<off_t>(perSector), link, 4)) {
                return endOfChain;
            }
            difat = le32(link);
        }
        return endOfChain;
    }

    bool readAt(off_t offset, unsigned char* out, size_t n) const {
        // A range reaching past the size taken at open fails before pread is called, and a short
        // read fails too, so callers never get a partly filled buffer.
        if (offset < 0 || offset + static_cast<off_t>(n) > size_) {
            return false;
        }
        return pread(fd_, out, n, offset) == static_cast<ssize_t>(n);
    }

    int fd_;
    off_t size_;
    unsigned char header_[512] = {};
    std::uint32_t sectorSize_ = 512;
};

} // namespace

bool ole2HasStream(const std::vector<std::string>& names, std::string_view name) {
    // ASCII case is ignored, matching names that forEachEntry has already reduced to ASCII.
    return std::any_of(names.begin(), names.end(), [name](const std::string& entry) {
        return core::equalIgnoringAsciiCase(entry, name);
    });
}

namespace {

// What `read` takes from the compound file behind `fd`; empty when its header cannot be read.
template <typename Read>
auto readCompoundFile(int fd, Read read) -> decltype(read(std::declval<CompoundFile&>())) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return {};
    }
    // The size taken here bounds every read, so bytes appended to the file afterwards are never
    // read.
    CompoundFile file(fd, st.st_size);
    if (!file.readHeader()) {
        return {};
    }
    return read(file);
}

} // namespace

std::vector<std::string> ole2StreamNames(int fd) {
    return readCompoundFile(fd, [](CompoundFile& file) { return file.directoryNames(); });
}

std::vector<unsigned char> ole2StreamHead(int fd, const std::string& name, size_t n) {
    return readCompoundFile(fd, [&](CompoundFile& file) { return file.streamHead(name, n); });
}

} // namespace folioset::docx
