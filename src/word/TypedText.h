#pragma once

// What Selection.TypeText makes of its text: paragraphs split at CR LF, CR or LF, and within
// each paragraph pieces of text, tabs and line breaks (a vertical tab, as Word types Chr(11)).
// Other characters that XML 1.0 cannot hold (control characters, U+FFFE, U+FFFF, lone
// surrogates, invalid UTF-8) are left out.

#include <string>
#include <string_view>
#include <vector>

namespace folioset::word {

struct TypedPiece {
    enum class Kind { Text, Tab, LineBreak };
    Kind kind = Kind::Text;
    // Only for Kind::Text.
    std::string text;
};

using TypedParagraph = std::vector<TypedPiece>;

// One entry per paragraph: "a\tb\r\nc" gives {{"a", tab, "b"}, {"c"}}. Empty text gives none.
std::vector<TypedParagraph> splitTypedText(std::string_view utf8);

} // namespace folioset::word
