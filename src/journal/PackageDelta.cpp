#include "journal/PackageDelta.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include <zlib.h>

namespace folioset::journal {

namespace {

struct ZipEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t streamSize = 0;
    std::uint64_t textSize = 0;
    std::uint64_t dataOffset = 0;
    std::uint16_t method = 0;
};

constexpr std::uint16_t kDeflated = 8;
// A larger part is kept as its bytes: proving that zlib makes its stream again means deflating
// all of it, which would cost a run more time than its own edit of the document.
constexpr std::uint64_t kLargestText = 4ULL << 20;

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
    if (zip.size() < 22 || read32(zip, 0) != 0x04034b50U) {
        return std::nullopt;
    }
    const std::size_t lowest = zip.size() > 65557 ? zip.size() - 65557 : 0;
    std::size_t end = zip.size() - 22;
    while (read32(zip, end) != 0x06054b50U) {
        if (end == lowest) {
            return std::nullopt;
        }
        --end;
    }
    const std::uint32_t count = read16(zip, end + 10);
    const std::uint64_t directory = read32(zip, end + 16);
    if (count == 0xFFFFU || directory >= zip.size()) {
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    std::size_t at = directory;
    for (std::uint32_t i = 0; i < count; ++i) {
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
        if (next > zip.size() || entry.streamSize == 0xFFFFFFFFU || entry.textSize == 0xFFFFFFFFU ||
            local == 0xFFFFFFFFU || local + 30 > zip.size() || read32(zip, local) != 0x04034b50U) {
            return std::nullopt;
        }
        entry.name.assign(zip.substr(at + 46, nameSize));
        entry.dataOffset = local + 30 + read16(zip, local + 26) + read16(zip, local + 28);
        if (entry.dataOffset + entry.streamSize > zip.size()) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
        at = next;
    }
    return entries;
}

std::optional<std::string> inflateStream(std::string_view stream, std::uint64_t textSize) {
    if (textSize > kLargestText) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(textSize), '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

// Deflates `text`; with `expected`, stops at the first byte that differs from it. Returns the
// stream, or nothing when it differs.
std::optional<std::string> deflateText(std::string_view text, int level, int memLevel,
                                       std::optional<std::string_view> expected) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    std::string stream;
    std::array<char, 16384> chunk{};
    int result = Z_OK;
    bool same = true;
    while (result == Z_OK && same) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        result = deflate(&z, Z_FINISH);
        const std::size_t made = chunk.size() - z.avail_out;
        if (expected && (stream.size() + made > expected->size() ||
                         std::memcmp(chunk.data(), expected->data() + stream.size(), made) != 0)) {
            same = false;
        }
        stream.append(chunk.data(), made);
    }
    deflateEnd(&z);
    if (!same || result != Z_STREAM_END || (expected && stream.size() != expected->size())) {
        return std::nullopt;
    }
    return stream;
}

// The settings zlib makes `stream` with from `text`, most common first: zlib's and Python's
// default, then the rest.
std::optional<std::pair<int, int>> deflateSettings(std::string_view text, std::string_view stream) {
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

PartKey keyOf(const ZipEntry& entry) {
    return {entry.name, entry.crc, entry.streamSize};
}

} // namespace

std::optional<PackageView> inflateChangedParts(std::string_view old, std::string_view reference,
                                               std::vector<std::uint64_t>& newParts) {
    const auto oldEntries = zipEntries(old);
    const auto newEntries = zipEntries(reference);
    if (!oldEntries || !newEntries) {
        return std::nullopt;
    }
    std::set<PartKey> oldKeys;
    std::set<PartKey> newKeys;
    for (const ZipEntry& entry : *oldEntries) {
        oldKeys.insert(keyOf(entry));
    }
    for (const ZipEntry& entry : *newEntries) {
        newKeys.insert(keyOf(entry));
        if (entry.method == kDeflated && !oldKeys.contains(keyOf(entry))) {
            newParts.push_back(entry.dataOffset);
        }
    }

    std::vector<std::pair<InflatedPart, std::string>> inflated;
    for (const ZipEntry& entry : *oldEntries) {
        if (entry.method != kDeflated || newKeys.contains(keyOf(entry))) {
            continue;
        }
        const std::string_view stream = old.substr(entry.dataOffset, entry.streamSize);
        std::optional<std::string> text = inflateStream(stream, entry.textSize);
        if (!text) {
            continue;
        }
        if (const auto settings = deflateSettings(*text, stream)) {
            inflated.emplace_back(InflatedPart{entry.dataOffset, entry.streamSize, text->size(),
                                               settings->first, settings->second},
                                  std::move(*text));
        }
    }
    std::sort(inflated.begin(), inflated.end(),
              [](const auto& a, const auto& b) { return a.first.offset < b.first.offset; });

    PackageView view;
    std::uint64_t at = 0;
    for (auto& [part, text] : inflated) {
        if (part.offset < at) {
            // Two entries sharing bytes: not a package to take apart.
            return std::nullopt;
        }
        view.content.append(old.substr(at, part.offset - at));
        view.content += text;
        at = part.offset + part.streamSize;
        view.parts.push_back(part);
    }
    view.content.append(old.substr(at));
    return view;
}

std::optional<std::string> withPartTexts(std::string_view reference,
                                         const std::vector<std::uint64_t>& offsets) {
    std::string extended(reference);
    if (offsets.empty()) {
        return extended;
    }
    const auto entries = zipEntries(reference);
    if (!entries) {
        return std::nullopt;
    }
    std::map<std::uint64_t, const ZipEntry*> byOffset;
    for (const ZipEntry& entry : *entries) {
        byOffset.emplace(entry.dataOffset, &entry);
    }
    for (const std::uint64_t offset : offsets) {
        const auto found = byOffset.find(offset);
        if (found == byOffset.end()) {
            return std::nullopt;
        }
        const ZipEntry& entry = *found->second;
        auto text =
            inflateStream(reference.substr(entry.dataOffset, entry.streamSize), entry.textSize);
        if (!text) {
            return std::nullopt;
        }
        extended += *text;
    }
    return extended;
}

std::optional<std::string> deflateParts(std::string_view view,
                                        const std::vector<InflatedPart>& parts) {
    std::string content;
    std::uint64_t oldAt = 0;
    std::uint64_t viewAt = 0;
    for (const InflatedPart& part : parts) {
        const std::uint64_t before = part.offset - oldAt;
        if (part.offset < oldAt || viewAt + before + part.textSize > view.size()) {
            return std::nullopt;
        }
        content.append(view.substr(viewAt, before));
        viewAt += before;
        auto stream =
            deflateText(view.substr(viewAt, part.textSize), part.level, part.memLevel, {});
        if (!stream || stream->size() != part.streamSize) {
            return std::nullopt;
        }
        content += *stream;
        viewAt += part.textSize;
        oldAt = part.offset + part.streamSize;
    }
    content.append(view.substr(viewAt));
    return content;
}

} // namespace folioset::journal
