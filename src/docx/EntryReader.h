#pragma once

// Reads one stored entry of an open archive in pieces, unpacked, its checksum checked at the
// end; every failure raises an Error naming the package file. Not part of the public interface.

#include <cstddef>
#include <string>
#include <string_view>

#include <zip.h>

namespace folioset::docx::detail {

class EntryReader {
  public:
    EntryReader(const std::string& packagePath, zip_t* archive, zip_uint64_t index,
                std::string entryName);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Fills `out` up to `length` bytes; fewer only at the end of the entry.
    std::size_t read(char* out, std::size_t length);

  private:
    [[noreturn]] void fail(const std::string& what) const;

    const std::string& packagePath_;
    std::string entryName_;
    zip_file_t* file_ = nullptr;
};

// True when both entries unpack to the same bytes; both are `size` long by their directories.
bool sameEntryBytes(EntryReader& a, EntryReader& b);
// True when the entry unpacks to exactly `bytes`.
bool entryHoldsBytes(EntryReader& entry, std::string_view bytes);

} // namespace folioset::docx::detail
