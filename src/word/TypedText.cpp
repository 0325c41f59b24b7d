/*
 * Splits UTF-8 typed text into paragraphs of text, tab and line-break pieces, leaving out
 * characters XML cannot hold.
 */
#include "word/TypedText.h"

#include <cstdint>
#include <optional>

#include "core/Utf8.h"

namespace folioset::word {

std::vector<TypedParagraph> splitTypedText(std::string_view s) {
    std::vector<TypedParagraph> paragraphs;
    if (s.empty()) {
        return paragraphs;
    }
    // Non-empty input always yields at least one paragraph, so paragraphs.back() is valid below.
    paragraphs.emplace_back();
    std::string text;
    const auto flush = [&] {
        if (!text.empty()) {
            paragraphs.back().push_back(TypedPiece{TypedPiece::Kind::Text, std::move(text)});
            text.clear();
        }
    };
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const std::optional<std::uint32_t> decoded = decodeUtf8(s, i);
        if (!decoded) {
            continue;
        }
        const std::uint32_t c = *decoded;
        if (c == '\r' || c == '\n') {
            // CR LF counts as one break, so "a\r\nb" gives two paragraphs, not three.
            if (c == '\r' && i < s.size() && s[i] == '\n') {
                ++i;
            }
            flush();
            // A break at the end leaves a trailing empty paragraph, so "a\n" gives {{"a"}, {}}.
            paragraphs.emplace_back();
        } else if (c == '\t') {
            flush();
            paragraphs.back().push_back(TypedPiece{TypedPiece::Kind::Tab, {}});
        } else if (c == '\v') {
            flush();
            paragraphs.back().push_back(TypedPiece{TypedPiece::Kind::LineBreak, {}});
        } else if (allowedInXml(c)) {
            // The input's own bytes for the character are copied rather than encoded again.
            text.append(s.substr(start, i - start));
        }
    }
    flush();
    return paragraphs;
}

} // namespace folioset::word
