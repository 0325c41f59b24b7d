/*
 * Matches file names against `*` and `?` patterns. Both strings are decoded from UTF-8 into code
 * points, with invalid bytes kept as distinct values, and then lower-cased by a small fixed
 * mapping. The folded pattern is matched against the folded name. If that fails and the pattern's
 * extension has three characters, the name's extension is cut to three characters and the match is
 * tried again. Nothing is cached, so each call decodes both strings anew.
 */
#include "doclist/Wildcard.h"

#include <cstddef>
#include <vector>

namespace folioset::doclist {

namespace {

using Characters = std::vector<char32_t>;

constexpr std::size_t kShortExtensionLength = 3;

// A byte that is not part of valid UTF-8 stands for itself, in a range valid UTF-8 never
// decodes to, so it matches only the same byte.
constexpr char32_t kStrayByteBase = 0xDC00;

// Returns 1 for lead bytes 0xC0, 0xC1 and 0xF5 and above, and for continuation bytes 0x80 to 0xBF;
// decode treats a non-ASCII byte of length 1 as invalid.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

Characters decode(std::string_view text) {
    Characters characters;
    characters.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : sequenceLength(lead);
        char32_t value = lead;
        // A multi-byte sequence needs its whole length inside the text. A sequence truncated at
        // the end falls to the stray-byte path, one byte at a time.
        bool valid = lead < 0x80 || (length > 1 && i + length <= text.size());
        if (valid && length > 1) {
            // Keeps the lead's payload bits. For the three-byte lead 0xE2, 0x7F >> 3 is 0x0F,
            // giving 0x02.
            value = lead & (0x7FU >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0U) != 0x80U) {
                    valid = false;
                    break;
                }
                value = (value << 6) | (next & 0x3FU);
            }
            const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // Overlong forms, values past U+10FFFF and encoded surrogates are rejected. For
            // example, 0xE0 0x80 0x80 decodes to 0, below 0x800, and so yields three stray values.
            valid = valid && value >= smallest && value <= 0x10FFFF &&
                    (value < 0xD800 || value > 0xDFFF);
        }
        if (valid) {
            characters.push_back(value);
            i += length;
        } else {
            // Only the lead byte is consumed, so the following bytes are decoded afresh. Byte 0xFF
            // becomes 0xDCFF.
            characters.push_back(kStrayByteBase + lead);
            ++i;
        }
    }
    return characters;
}

bool isEven(char32_t c) {
    return c % 2 == 0;
}

// Simple lower-case mapping for the scripts file names mostly use: Latin, Greek, Cyrillic.
char32_t foldCase(char32_t c) {
    // Covers ASCII capitals, Latin-1 capitals except the multiplication sign, Greek capitals
    // except the unassigned U+03A2, and the basic Cyrillic capitals. Each lies 0x20 below its
    // small letter.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    // Cyrillic capitals U+0400 to U+040F have their small forms 0x50 higher.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs capital and small letter on neighbouring code points. The capital
    // sits on the even point in some runs and on the odd point in others: U+0100 maps to U+0101,
    // and U+0139 to U+013A.
    if ((c >= 0x100 && c <= 0x137 && isEven(c)) || (c >= 0x139 && c <= 0x148 && !isEven(c)) ||
        (c >= 0x14A && c <= 0x177 && isEven(c)) || (c >= 0x179 && c <= 0x17E && !isEven(c))) {
        return c + 1;
    }
    // This capital gets its own case because its small form lies in Latin-1, outside the pairs
    // above.
    if (c == 0x178) {
        return 0xFF;
    }
    return c;
}

Characters folded(std::string_view text) {
    Characters characters = decode(text);
    for (char32_t& c : characters) {
        c = foldCase(c);
    }
    return characters;
}

// Backtracks only to the last `*`, which is enough for `*` and `?` and keeps the work at
// pattern length times name length.
bool globMatches(const Characters& pattern, const Characters& name) {
    constexpr std::size_t kNoStar = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = kNoStar;
    std::size_t starName = 0;
    // Example: pattern "a*c" against "abxc". The star records name position 1. 'c' fails against
    // 'b' and then 'x', each time retrying one name character later, until it meets 'c'.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != kNoStar) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

std::size_t lastDot(const Characters& characters) {
    for (std::size_t i = characters.size(); i > 0; --i) {
        if (characters[i - 1] == U'.') {
            return i - 1;
        }
    }
    // With no dot the size is returned, which callers use as the not-found mark.
    return characters.size();
}

// The name as its short form's extension shows it: the extension cut to three characters.
Characters withShortExtension(const Characters& name) {
    const std::size_t dot = lastDot(name);
    // A name with no extension, or with three or fewer characters after the last dot, has no
    // shorter form, and the empty result tells the caller to stop. "a.docx" becomes "a.doc".
    if (dot == name.size() || name.size() - dot - 1 <= kShortExtensionLength) {
        return {};
    }
    return Characters(name.begin(),
                      name.begin() + static_cast<std::ptrdiff_t>(dot + 1 + kShortExtensionLength));
}

bool hasShortExtension(const Characters& pattern) {
    const std::size_t dot = lastDot(pattern);
    return dot != pattern.size() && pattern.size() - dot - 1 == kShortExtensionLength;
}

} // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    const Characters foldedPattern = folded(pattern);
    const Characters foldedName = folded(name);
    if (globMatches(foldedPattern, foldedName)) {
        return true;
    }
    // "*.doc" qualifies here; "*.do" and "*.html" do not, so they stay plain globs.
    if (!hasShortExtension(foldedPattern)) {
        return false;
    }
    const Characters shortName = withShortExtension(foldedName);
    return !shortName.empty() && globMatches(foldedPattern, shortName);
}

} // namespace folioset::doclist
