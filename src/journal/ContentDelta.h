#pragma once

// A file's old content kept as a zstd frame compressed against its new content: an edit
// changes a few kilobytes of a document, so the frame holds little more than those.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folioset::journal {

// `old` compressed with `reference` as its prefix.
std::string makeDelta(std::string_view old, std::string_view reference);

// The content makeDelta was given, when `delta` decompresses against `reference` to exactly
// `size` bytes and its checksum holds; nothing otherwise.
std::optional<std::string> applyDelta(std::string_view delta, std::string_view reference,
                                      std::uint64_t size);

// What tells one content from another.
std::uint64_t contentHash(std::string_view content) noexcept;

} // namespace folioset::journal
