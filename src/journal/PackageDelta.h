#pragma once

// Makes the delta of a zip package (.docx, .odt) small. An edit rewrites a few parts, and a
// rewritten part's deflate stream shares no bytes with its old one, so compressing the old
// file against the new one would keep every changed part's old stream whole. Instead, an old
// part whose stream zlib makes again byte for byte from its text (with settings found by
// trying them) is kept as that text, and matched against the text of the new parts; putting it
// back deflates the text again with the same settings. A part zlib cannot make again (another
// deflate wrote it) is kept as its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioset::journal {

// An old part kept as its text: where its stream stood in the old file, and how to deflate
// the text to make the stream again.
struct InflatedPart {
    std::uint64_t offset = 0;
    std::uint64_t streamSize = 0;
    std::uint64_t textSize = 0;
    int level = 0;
    int memLevel = 0;
};

struct PackageView {
    // The file with the streams of `parts` replaced by their texts.
    std::string content;
    std::vector<InflatedPart> parts;
};

// The old content with its changed parts as text, when both `old` and `reference` are zip
// packages; `newParts` receives the offsets in `reference` of the parts whose text is
// appended to the reference (changedReference).
std::optional<PackageView> inflateChangedParts(std::string_view old, std::string_view reference,
                                               std::vector<std::uint64_t>& newParts);

// `reference` followed by the texts of its parts at `offsets`; nothing when one cannot be read.
std::optional<std::string> withPartTexts(std::string_view reference,
                                         const std::vector<std::uint64_t>& offsets);

// The old content again from its view; nothing when a part does not deflate to its old size.
std::optional<std::string> deflateParts(std::string_view view,
                                        const std::vector<InflatedPart>& parts);

} // namespace folioset::journal
