#pragma once

#include <string_view>

namespace folioset::doclist {

// Whether a file name matches a directory listing pattern as Windows' Dir matched it:
// case-insensitively, `*` any run of characters and `?` one character (UTF-8 characters, not
// bytes). Every long name on Windows also had a short 8.3 form, so a pattern whose extension has
// exactly three characters also matches longer extensions that begin with them: "*.doc"
// finds "a.doc" and "a.docx".
bool MatchesWildcard(std::string_view pattern, std::string_view name);

} // namespace folioset::doclist
