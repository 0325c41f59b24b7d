#include "cli/OptionText.h"

#include <cstdint>
#include <optional>

namespace folioset::cli {

namespace {

// The code point at `i`, advancing past it; nullopt for a malformed sequence (overlong,
// surrogate, out of range or cut short).
std::optional<std::uint32_t> next(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) {
        return b0;
    }
    size_t length = 0;
    std::uint32_t c = 0;
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 1;
        c = b0 & 0x1Fu;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 2;
        c = b0 & 0x0Fu;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 3;
        c = b0 & 0x07u;
        min = 0x10000;
    } else {
        return std::nullopt;
    }
    for (size_t k = 0; k < length; ++k, ++i) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return c;
}

} // namespace

bool isValidUtf8(std::string_view text) noexcept {
    for (size_t i = 0; i < text.size();) {
        if (!next(text, i)) {
            return false;
        }
    }
    return true;
}

bool holdsUnstorableCharacters(std::string_view text) noexcept {
    for (size_t i = 0; i < text.size();) {
        const auto c = next(text, i);
        if (!c) {
            return true;
        }
        const bool storable = *c == 0x9 || *c == 0xA || *c == 0xB || *c == 0xD ||
                              (*c >= 0x20 && *c <= 0xFFFD) || *c >= 0x10000;
        if (!storable) {
            return true;
        }
    }
    return false;
}

} // namespace folioset::cli
