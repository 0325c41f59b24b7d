#pragma once

// What text given on the command line can become in a document: it must be UTF-8, and some
// characters (control characters, U+FFFE, U+FFFF) cannot be held by a document at all.

#include <string_view>

namespace folioset::cli {

bool isValidUtf8(std::string_view text) noexcept;
// True when valid UTF-8 `text` holds a character a document cannot hold; a tab, a line break
// (CR, LF) and a vertical tab (typed as a manual line break) can all be held.
bool holdsUnstorableCharacters(std::string_view text) noexcept;

} // namespace folioset::cli
