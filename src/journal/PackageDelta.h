#pragma once

// Makes the delta of a zip package (.docx, .odt) small and quick to make. An edit rewrites a
// few parts and copies the others' bytes unchanged, so the old file is taken apart:
// - a part the new file holds byte for byte is not kept at all, only which new part it is;
// - a rewritten part whose deflate stream zlib makes again byte for byte from its text (with
//   settings found by trying them) is kept as that text, which compresses against the text of
//   the new parts; putting it back deflates the text again with the same settings;
// - anything else (headers, the directory, a part another deflate wrote) stays as its bytes.
// What remains is small, and it is compressed against the new file's own headers and directory
// and the text of its rewritten parts: the work is that of the parts the edit changed, not of
// the whole document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioset::journal {

// Where the old file's taken-out parts go back, in the order of the old file.
struct PackagePiece {
    // Where it goes in the view, counted from the end of the piece before it.
    std::uint64_t gap = 0;
    // A part copied from the new file (by its place in the new file's directory), or one kept
    // as text.
    bool copied = false;
    std::uint64_t newIndex = 0;
    std::uint64_t textSize = 0;
    std::uint64_t streamSize = 0;
    int level = 0;
    int memLevel = 0;
};

struct PackagePlan {
    // The old file with its copied parts cut out and its text parts as text.
    std::string view;
    std::vector<PackagePiece> pieces;
    // The new file's rewritten parts (by their place in its directory) whose text goes into
    // the reference.
    std::vector<std::uint64_t> newTexts;
};

// The plan for `old` against `now`; nothing when either is no zip package that can be taken
// apart.
std::optional<PackagePlan> planPackage(std::string_view old, std::string_view now);

// What the view is compressed against: `now`'s headers and directory (every part's bytes cut
// out) and the text of its parts `newTexts`; nothing when `now` cannot be taken apart so.
std::optional<std::string> packageReference(std::string_view now,
                                            const std::vector<std::uint64_t>& newTexts);

// The old file again from its view; nothing when it cannot be made exactly.
std::optional<std::string> rebuildPackage(std::string_view view,
                                          const std::vector<PackagePiece>& pieces,
                                          std::string_view now);

} // namespace folioset::journal
