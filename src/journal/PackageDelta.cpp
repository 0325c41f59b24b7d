/*
 * Recasts an old zip package as a view that compresses well against the new one. Each part whose
 * compressed bytes appear unchanged in the new package is cut out and noted by its index there.
 * Each deflated part that zlib remakes byte for byte is replaced by its inflated text, with the
 * level and memLevel that remake it. planPackage builds the view and its pieces, and
 * packageReference builds the matching reference from the new package. rebuildPackage reverses the
 * view using the same new package. Anything unusual gives nothing, and makeDelta then keeps the
 * old bytes whole.
 */
#include "journal/PackageDelta.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include <zlib.h>

#include "docx/ThreadDeflater.h"

namespace folioset::journal {

namespace {

// One part from the central directory: streamSize is its compressed size, textSize its
// uncompressed size, and dataOffset where its stream starts, past the local header.
struct ZipEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t streamSize = 0;
    std::uint64_t textSize = 0;
    std::uint64_t dataOffset = 0;
    std::uint16_t method = 0;
};

// The zip method number for deflate.
constexpr std::uint16_t kDeflated = 8;
// A larger part is kept as its bytes: proving that zlib makes its stream again means deflating
// all of it, which would cost a run more time than its own edit of the document.
constexpr std::uint64_t kLargestText = 4ULL << 20;
// A smaller one too, at the other end: its bytes cost the journal less than the inflating and
// deflating that would prove them, and that work is most of a small document's.
constexpr std::uint64_t kSmallestStream = 4ULL << 10;

// Little-endian reads; the caller keeps `at` plus the width inside `data`.
std::uint32_t read16(std::string_view data, std::size_t at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8U);
}

std::uint32_t read32(std::string_view data, std::size_t at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8U |
           static_cast<std::uint32_t>(bytes[2]) << 16U |
           static_cast<std::uint32_t>(bytes[3]) << 24U;
}

// The entries of a zip file from its central directory; nothing for anything else, and for a
// zip64 or otherwise unusual one, which is then kept as bytes.
std::optional<std::vector<ZipEntry>> zipEntries(std::string_view zip) {
    // The file must start with a local file header; the size check also makes that read in range.
    if (zip.size() < 22 || read32(zip, 0) != 0x04034b50U) {
        return std::nullopt;
    }
    // The end record is 22 bytes followed by a comment of up to 65535 bytes, so it starts no
    // earlier than 65557 bytes from the end. For a 100000-byte file, the search runs from 99978
    // down to 34443.
    const std::size_t lowest = zip.size() > 65557 ? zip.size() - 65557 : 0;
    std::size_t end = zip.size() - 22;
    while (read32(zip, end) != 0x06054b50U) {
        if (end == lowest) {
            return std::nullopt;
        }
        --end;
    }
    // Entry count at offset 10 and directory offset at 16; a count of 0xFFFF marks zip64.
    const std::uint32_t count = read16(zip, end + 10);
    const std::uint64_t directory = read32(zip, end + 16);
    if (count == 0xFFFFU || directory >= zip.size()) {
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    std::size_t at = directory;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A central header is 46 fixed bytes: method at 10, crc at 16, sizes at 20 and 24, name,
        // extra and comment lengths at 28, 30 and 32, and the local header's offset at 42.
        if (at + 46 > zip.size() || read32(zip, at) != 0x02014b50U) {
            return std::nullopt;
        }
        ZipEntry entry;
        entry.method = static_cast<std::uint16_t>(read16(zip, at + 10));
        entry.crc = read32(zip, at + 16);
        entry.streamSize = read32(zip, at + 20);
        entry.textSize = read32(zip, at + 24);
        const std::uint32_t nameSize = read16(zip, at + 28);
        const std::size_t next = at + 46 + nameSize + read16(zip, at + 30) + read16(zip, at + 32);
        const std::uint64_t local = read32(zip, at + 42);
        // An all-ones size or offset means the real value is in a zip64 field.
        if (next > zip.size() || entry.streamSize == 0xFFFFFFFFU || entry.textSize == 0xFFFFFFFFU ||
            local == 0xFFFFFFFFU || local + 30 > zip.size() || read32(zip, local) != 0x04034b50U) {
            return std::nullopt;
        }
        entry.name.assign(zip.substr(at + 46, nameSize));
        // A local header is 30 fixed bytes plus its own name and extra lengths, which can differ
        // from the central header's.
        entry.dataOffset = local + 30 + read16(zip, local + 26) + read16(zip, local + 28);
        if (entry.dataOffset + entry.streamSize > zip.size()) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
        at = next;
    }
    return entries;
}

// zlib's inflating stream is made once a thread and reset for every part, as the deflating
// ones are (docx::threadDeflater): setting one up costs more than a small part's work.
class Inflater {
  public:
    // Negative window bits: zip parts are raw deflate streams with no zlib header.
    Inflater() : ready_(inflateInit2(&z_, -MAX_WBITS) == Z_OK) {}
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() {
        if (ready_) {
            inflateEnd(&z_);
        }
    }
    // Null when setup failed or the reset does.
    z_stream* reset() { return ready_ && inflateReset(&z_) == Z_OK ? &z_ : nullptr; }

  private:
    // Made before ready_, which sets it up.
    z_stream z_{};
    bool ready_;
};

std::optional<std::string> inflateStream(std::string_view stream, std::uint64_t textSize) {
    if (textSize > kLargestText) {
        return std::nullopt;
    }
    thread_local Inflater inflater;
    z_stream* z = inflater.reset();
    if (z == nullptr) {
        return std::nullopt;
    }
    // The output is exactly the size the directory gives.
    std::string text(static_cast<std::size_t>(textSize), '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z->avail_in = static_cast<uInt>(stream.size());
    z->next_out = reinterpret_cast<Bytef*>(text.data());
    z->avail_out = static_cast<uInt>(text.size());
    const int result = inflate(z, Z_FINISH);
    // Accepted only when the stream ends exactly filling the text and using all of its input, so a
    // wrong size or trailing bytes give nothing.
    const bool whole = result == Z_STREAM_END && z->avail_out == 0 && z->avail_in == 0;
    return whole ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

// Deflates `text`; with `expected`, stops at the first byte that differs from it. Returns the
// stream, or nothing when it differs.
std::optional<std::string> deflateText(std::string_view text, int level, int memLevel,
                                       std::optional<std::string_view> expected) {
    // Null means no deflating stream for these settings.
    z_stream* z = docx::threadDeflater(level, memLevel);
    if (z == nullptr) {
        return std::nullopt;
    }
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z->avail_in = static_cast<uInt>(text.size());
    std::string stream;
    // Small enough that a stream another deflate made is told apart after its first block, not
    // after all of it.
    std::array<char, 4096> chunk{};
    int result = Z_OK;
    bool same = true;
    while (result == Z_OK && same) {
        z->next_out = reinterpret_cast<Bytef*>(chunk.data());
        z->avail_out = static_cast<uInt>(chunk.size());
        result = deflate(z, Z_FINISH);
        const std::size_t made = chunk.size() - z->avail_out;
        // The size test comes first, so memcmp never reads past `expected`.
        if (expected && (stream.size() + made > expected->size() ||
                         std::memcmp(chunk.data(), expected->data() + stream.size(), made) != 0)) {
            same = false;
        }
        stream.append(chunk.data(), made);
    }
    // This also fails a stream that ended short of `expected`.
    if (!same || result != Z_STREAM_END || (expected && stream.size() != expected->size())) {
        return std::nullopt;
    }
    return stream;
}

// The settings zlib makes `stream` with from `text`, most common first: zlib's and Python's
// default, then the rest.
std::optional<std::pair<int, int>> deflateSettings(std::string_view text, std::string_view stream) {
    // At most 18 tries, each usually stopped by its first differing chunk. Text deflated at level
    // 9 with memLevel 8 is found on the second try.
    for (const int memLevel : {8, 9}) {
        for (const int level : {6, 9, 1, 5, 4, 3, 2, 7, 8}) {
            if (deflateText(text, level, memLevel, stream)) {
                return std::pair{level, memLevel};
            }
        }
    }
    return std::nullopt;
}

using PartKey = std::tuple<std::string, std::uint32_t, std::uint64_t>;

// Parts count as the same only when name, crc and compressed size all match; their bytes are
// compared later.
PartKey keyOf(const ZipEntry& entry) {
    return {entry.name, entry.crc, entry.streamSize};
}

// Entries in the order of their bytes in the file; nothing when two share bytes.
std::optional<std::vector<const ZipEntry*>> inFileOrder(const std::vector<ZipEntry>& entries) {
    std::vector<const ZipEntry*> ordered;
    ordered.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const ZipEntry* a, const ZipEntry* b) { return a->dataOffset < b->dataOffset; });
    // Sorted by offset, each stream must end at or before the next one starts. Offsets 30 and 120
    // with a first size of 100 overlap, since 130 > 120.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        if (ordered[i - 1]->dataOffset + ordered[i - 1]->streamSize > ordered[i]->dataOffset) {
            return std::nullopt;
        }
    }
    return ordered;
}

} // namespace

std::optional<PackagePlan> planPackage(std::string_view old, std::string_view now) {
    const auto oldEntries = zipEntries(old);
    const auto newEntries = zipEntries(now);
    if (!oldEntries || !newEntries) {
        return std::nullopt;
    }
    const auto oldOrdered = inFileOrder(*oldEntries);
    // The new package's order is only checked: packageReference needs it to hold when it rebuilds
    // the reference.
    if (!oldOrdered || !inFileOrder(*newEntries)) {
        return std::nullopt;
    }
    std::map<PartKey, std::uint64_t> newByKey;
    for (std::size_t i = 0; i < newEntries->size(); ++i) {
        // With duplicate keys, the first index is kept.
        newByKey.try_emplace(keyOf((*newEntries)[i]), i);
    }
    std::set<PartKey> oldKeys;
    for (const ZipEntry& entry : *oldEntries) {
        oldKeys.insert(keyOf(entry));
    }

    PackagePlan plan;
    std::uint64_t oldAt = 0;
    std::uint64_t lastPieceEnd = 0;
    bool anyText = false;
    for (const ZipEntry* entry : *oldOrdered) {
        // An empty stream has nothing to cut; its headers stay in the view as bytes.
        if (entry->streamSize == 0) {
            continue;
        }
        const std::string_view stream = old.substr(entry->dataOffset, entry->streamSize);
        PackagePiece piece;
        std::string text;
        if (const auto same = newByKey.find(keyOf(*entry)); same != newByKey.end()) {
            const ZipEntry& copy = (*newEntries)[same->second];
            // A matching key is not enough: the stream bytes must be identical.
            if (now.substr(copy.dataOffset, copy.streamSize) == stream) {
                piece.copied = true;
                piece.newIndex = same->second;
            }
        }
        if (!piece.copied) {
            // A part that is neither copied nor remade gets no piece; its bytes reach the view
            // with the next gap or the tail.
            if (entry->method != kDeflated || entry->streamSize < kSmallestStream) {
                continue;
            }
            std::optional<std::string> inflated = inflateStream(stream, entry->textSize);
            const auto settings = inflated ? deflateSettings(*inflated, stream) : std::nullopt;
            if (!settings) {
                continue;
            }
            text = std::move(*inflated);
            piece.textSize = text.size();
            piece.streamSize = entry->streamSize;
            piece.level = settings->first;
            piece.memLevel = settings->second;
            anyText = true;
        }
        // The view takes the bytes since the last cut, such as headers and uncut parts. A copied
        // piece then adds no text.
        plan.view.append(old.substr(oldAt, entry->dataOffset - oldAt));
        // A gap counts view bytes since the previous piece's text ended. If that text ended at 500
        // and 60 header bytes follow, the gap is 60.
        piece.gap = plan.view.size() - lastPieceEnd;
        plan.view += text;
        lastPieceEnd = plan.view.size();
        oldAt = entry->dataOffset + entry->streamSize;
        plan.pieces.push_back(piece);
    }
    plan.view.append(old.substr(oldAt));
    // The new parts' texts are added to the reference only when some old part is kept as text,
    // since only text can match them. Parts the old package already had are left out.
    if (anyText) {
        for (std::size_t i = 0; i < newEntries->size(); ++i) {
            const ZipEntry& entry = (*newEntries)[i];
            if (entry.method == kDeflated && entry.textSize <= kLargestText &&
                !oldKeys.contains(keyOf(entry))) {
                plan.newTexts.push_back(i);
            }
        }
    }
    return plan;
}

// The new package with every part's stream removed, followed by the inflated texts of newTexts in
// their order. Reading a delta must rebuild exactly this from the same new package.
std::optional<std::string> packageReference(std::string_view now,
                                            const std::vector<std::uint64_t>& newTexts) {
    const auto entries = zipEntries(now);
    const auto ordered = entries ? inFileOrder(*entries) : std::nullopt;
    if (!ordered) {
        return std::nullopt;
    }
    std::string reference;
    std::uint64_t at = 0;
    for (const ZipEntry* entry : *ordered) {
        reference.append(now.substr(at, entry->dataOffset - at));
        at = entry->dataOffset + entry->streamSize;
    }
    reference.append(now.substr(at));
    for (const std::uint64_t index : newTexts) {
        // The indexes may come from a delta being read, so they are bounded here.
        if (index >= entries->size()) {
            return std::nullopt;
        }
        const ZipEntry& entry = (*entries)[index];
        const auto text =
            inflateStream(now.substr(entry.dataOffset, entry.streamSize), entry.textSize);
        if (!text) {
            return std::nullopt;
        }
        reference += *text;
    }
    return reference;
}

std::optional<std::string> rebuildPackage(std::string_view view,
                                          const std::vector<PackagePiece>& pieces,
                                          std::string_view now) {
    std::optional<std::vector<ZipEntry>> entries;
    std::string old;
    std::uint64_t viewAt = 0;
    for (const PackagePiece& piece : pieces) {
        // Written as a subtraction, so a huge gap cannot overflow.
        if (piece.gap > view.size() - viewAt) {
            return std::nullopt;
        }
        old.append(view.substr(viewAt, piece.gap));
        viewAt += piece.gap;
        if (piece.copied) {
            // The new package's directory is read only when the first copied piece needs it.
            if (!entries) {
                entries = zipEntries(now);
            }
            if (!entries || piece.newIndex >= entries->size()) {
                return std::nullopt;
            }
            const ZipEntry& entry = (*entries)[piece.newIndex];
            old.append(now.substr(entry.dataOffset, entry.streamSize));
            continue;
        }
        if (piece.textSize > view.size() - viewAt) {
            return std::nullopt;
        }
        auto stream =
            deflateText(view.substr(viewAt, piece.textSize), piece.level, piece.memLevel, {});
        if (!stream || stream->size() != piece.streamSize) {
            return std::nullopt;
        }
        old += *stream;
        viewAt += piece.textSize;
    }
    // The rest of the view: everything after the last piece, including the central directory.
    old.append(view.substr(viewAt));
    return old;
}

} // namespace folioset::journal
