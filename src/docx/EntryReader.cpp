#include "docx/EntryReader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Error.h"

namespace folioset::docx::detail {

namespace {

constexpr std::size_t pieceSize = std::size_t{1} << 16;

} // namespace

EntryReader::EntryReader(const std::string& packagePath, zip_t* archive, zip_uint64_t index,
                         std::string entryName)
    : packagePath_(packagePath), entryName_(std::move(entryName)),
      file_(zip_fopen_index(archive, index, 0)) {
    if (file_ == nullptr) {
        fail("cannot be read");
    }
}

EntryReader::~EntryReader() {
    if (file_ != nullptr) {
        zip_fclose(file_);
    }
}

void EntryReader::fail(const std::string& what) const {
    throw Error(packagePath_, "the document is damaged: " + entryName_ + " " + what);
}

std::size_t EntryReader::read(char* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const zip_int64_t n = zip_fread(file_, out + done, length - done);
        if (n < 0) {
            fail(zip_error_code_zip(zip_file_get_error(file_)) == ZIP_ER_CRC ? "fails its checksum"
                                                                             : "cannot be read");
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool sameEntryBytes(EntryReader& a, EntryReader& b) {
    std::string left(pieceSize, '\0');
    std::string right(pieceSize, '\0');
    for (;;) {
        const std::size_t n = a.read(left.data(), left.size());
        const std::size_t m = b.read(right.data(), right.size());
        if (n != m || !std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(n),
                                  right.begin())) {
            return false;
        }
        if (n < left.size()) {
            return true;
        }
    }
}

bool entryHoldsBytes(EntryReader& entry, std::string_view bytes) {
    std::string piece(pieceSize, '\0');
    for (;;) {
        const std::size_t n = entry.read(piece.data(), piece.size());
        if (bytes.substr(0, n) != std::string_view(piece.data(), n)) {
            return false;
        }
        bytes.remove_prefix(n);
        if (n < piece.size()) {
            return bytes.empty();
        }
    }
}

} // namespace folioset::docx::detail
