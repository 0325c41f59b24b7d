#include "word/TypedText.h"

#include <cstdint>

namespace folioset::word {

namespace {

bool allowedInXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes one code point at `i` and advances past it; returns false for a malformed sequence
// (overlong, surrogate, out of range or cut short), advancing one byte.
bool decode(std::string_view s, size_t& i, std::uint32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    }
    size_t length = 0;
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        out = b0 & 0x1Fu;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        out = b0 & 0x0Fu;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        out = b0 & 0x07u;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    if (i + length > s.size()) {
        ++i;
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        out = (out << 6) | (b & 0x3Fu);
    }
    if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += length;
    return true;
}

} // namespace

std::vector<TypedParagraph> splitTypedText(std::string_view s) {
    std::vector<TypedParagraph> paragraphs;
    if (s.empty()) {
        return paragraphs;
    }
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
        std::uint32_t c = 0;
        if (!decode(s, i, c)) {
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < s.size() && s[i] == '\n') {
                ++i;
            }
            flush();
            paragraphs.emplace_back();
        } else if (c == '\t') {
            flush();
            paragraphs.back().push_back(TypedPiece{TypedPiece::Kind::Tab, {}});
        } else if (c == '\v') {
            flush();
            paragraphs.back().push_back(TypedPiece{TypedPiece::Kind::LineBreak, {}});
        } else if (allowedInXml(c)) {
            text.append(s.substr(start, i - start));
        }
    }
    flush();
    return paragraphs;
}

} // namespace folioset::word
