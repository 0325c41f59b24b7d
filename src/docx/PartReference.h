#pragma once

// A part as stored in another package's file, added to a package without its bytes: the save
// copies its compressed bytes straight from that file, so a picture pasted into many documents
// is never held in memory. The file stays open as long as a reference to it lives.

#include <cstdint>
#include <memory>
#include <string>

namespace folioset::docx {

namespace detail {
class OpenArchive;
}

struct PartReference {
    std::shared_ptr<const detail::OpenArchive> archive;
    std::uint64_t index = 0;
    // The entry's name in its package.
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::int32_t compression = 0;

    // The package file it is stored in.
    const std::string& packagePath() const;
    // The part's bytes, read whole; raises an Error naming its package when they cannot be.
    std::string read() const;
    // True when both are stored as one entry of one file.
    bool sameEntry(const PartReference& other) const {
        return archive == other.archive && index == other.index;
    }
};

} // namespace folioset::docx
