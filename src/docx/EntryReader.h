#pragma once

// Reads one stored entry of an open archive in pieces, unpacked, its checksum checked at the
// end and its length against what the archive's directory says as it goes; every failure raises
// an Error naming the package file. Not part of the public interface.

#include <cstddef>
#include <string>
#include <string_view>

#include <zip.h>

#include "docx/ZipFileHandle.h"

namespace folioset::docx::detail {

class EntryReader {
  public:
    // Entry `index` of `archive`, named `entryName`, which the directory says unpacks to `size`
    // bytes.
    EntryReader(const std::string& packagePath, zip_t* archive, zip_uint64_t index,
                std::string entryName, zip_uint64_t size);

    // Fills `out` up to `length` bytes; fewer only at the end of the entry, which then is as long
    // as the directory says. An entry that unpacks to more is refused as soon as it passes that
    // size, so the directory's sizes bound the memory and time any reader spends on it.
    std::size_t read(char* out, std::size_t length);
    // The rest of the entry, held whole.
    std::string readRest();
    // Reads the rest to its end, keeping nothing: proves the checksum and the length.
    void skipRest();
    // How much to ask of read() at a time: a piece, or one byte more than is left, so that a
    // small part's buffer is not a whole piece cleared only to be overwritten, and its first
    // read finds the end, where the checksum is checked.
    std::size_t piece() const;

  private:
    [[noreturn]] void fail(const std::string& what) const;

    const std::string& packagePath_;
    std::string entryName_;
    zip_uint64_t size_;
    zip_uint64_t done_ = 0;
    ZipFileHandle file_;
};

// True when both entries unpack to the same bytes; both are `size` long by their directories.
bool sameEntryBytes(EntryReader& a, EntryReader& b);
// True when the entry unpacks to exactly `bytes`.
bool entryHoldsBytes(EntryReader& entry, std::string_view bytes);

} // namespace folioset::docx::detail
