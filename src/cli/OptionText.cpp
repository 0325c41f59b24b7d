/*
 * Both checks walk the text one decoded character at a time with decodeUtf8, which must move `i`
 * past each character since neither loop advances it. A sequence that cannot be decoded makes the
 * text invalid, or unstorable.
 */
#include "cli/OptionText.h"

#include <cstdint>
#include <optional>

#include "core/Utf8.h"

namespace folioset::cli {

bool isValidUtf8(std::string_view text) noexcept {
    for (size_t i = 0; i < text.size();) {
        if (!decodeUtf8(text, i)) {
            return false;
        }
    }
    return true;
}

bool holdsUnstorableCharacters(std::string_view text) noexcept {
    for (size_t i = 0; i < text.size();) {
        const auto c = decodeUtf8(text, i);
        if (!c) {
            return true;
        }
        // A vertical tab is typed as a manual line break.
        if (*c != 0xB && !allowedInXml(*c)) {
            return true;
        }
    }
    return false;
}

} // namespace folioset::cli
