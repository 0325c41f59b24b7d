/*
 * Reads one zip entry through libzip in pieces, counting the unpacked bytes against the
 * directory's size so that an entry longer or shorter than its size raises Error at once.
 * readRest, skipRest, sameEntryBytes and entryHoldsBytes all loop over read() and take a short
 * read as the entry's end, where the length has been checked.
 */
#include "docx/EntryReader.h"

#include <algorithm>
#include <utility>

#include "core/Error.h"
#include "docx/Limits.h"
#include "docx/PackageState.h"

namespace folioset::docx::detail {

namespace {

// 64 KiB per read once more than that is left.
constexpr std::size_t pieceSize = std::size_t{1} << 16;

} // namespace

EntryReader::EntryReader(const std::string& packagePath, zip_t* archive, zip_uint64_t index,
                         std::string entryName, zip_uint64_t size)
    : packagePath_(packagePath), entryName_(std::move(entryName)), size_(size),
      file_(zip_fopen_index(archive, index, 0)) {
    if (!file_) {
        fail("cannot be read (" + zipErrorText(zip_get_error(archive)) + ")");
    }
}

void EntryReader::fail(const std::string& what) const {
    throw Error(packagePath_, "the document is damaged: " + entryName_ + " " + what);
}

std::size_t EntryReader::read(char* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const zip_int64_t n = zip_fread(file_.get(), out + done, length - done);
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(file_.get());
            fail(zip_error_code_zip(error) == ZIP_ER_CRC
                     ? "fails its checksum"
                     : "cannot be read (" + zipErrorText(error) + ")");
        }
        if (n == 0) {
            // libzip found the end before the directory's size was reached.
            if (done_ < size_) {
                fail("is shorter than its directory says");
            }
            break;
        }
        // Checked before adding, so done_ never passes size_ and size_ - done_ cannot wrap.
        if (static_cast<zip_uint64_t>(n) > size_ - done_) {
            fail("is longer than its directory says");
        }
        done_ += static_cast<zip_uint64_t>(n);
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t EntryReader::piece() const {
    const zip_uint64_t left = size_ - done_;
    // With 10 bytes left this asks for 11, so the first read returns 10, fewer than asked, and
    // reaches the end, where the checksum is checked.
    return left < pieceSize ? static_cast<std::size_t>(left) + 1 : pieceSize;
}

std::string EntryReader::readRest() {
    std::string bytes;
    // The reserve is capped, so a directory that claims a huge size cannot make this allocate it
    // before any byte arrives.
    bytes.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(size_ - done_, maxEntryReserve)));
    const std::size_t length = piece();
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + length);
        const std::size_t n = read(bytes.data() + at, length);
        bytes.resize(at + n);
        if (n < length) {
            return bytes;
        }
    }
}

void EntryReader::skipRest() {
    std::string buffer(piece(), '\0');
    while (read(buffer.data(), buffer.size()) == buffer.size()) {
    }
}

bool sameEntryBytes(EntryReader& a, EntryReader& b) {
    std::string left(a.piece(), '\0');
    std::string right(left.size(), '\0');
    for (;;) {
        const std::size_t n = a.read(left.data(), left.size());
        const std::size_t m = b.read(right.data(), right.size());
        // Different counts mean one entry ended before the other, so the bytes differ.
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
    std::string buffer(entry.piece(), '\0');
    for (;;) {
        const std::size_t n = entry.read(buffer.data(), buffer.size());
        // When fewer than n bytes are left to match, substr yields a shorter view and the
        // comparison fails.
        if (bytes.substr(0, n) != std::string_view(buffer.data(), n)) {
            return false;
        }
        bytes.remove_prefix(n);
        if (n < buffer.size()) {
            return bytes.empty();
        }
    }
}

} // namespace folioset::docx::detail
