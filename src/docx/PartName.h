#pragma once

// Part names as they appear in .rels targets and [Content_Types].xml: percent-escapes and the
// leading "/" that zip entry names do not have.

#include <string>
#include <string_view>

namespace folioset::docx {

// Decodes %XX escapes; malformed ones stay as they are.
std::string percentDecode(std::string_view s);

// Escapes what may not stand in a URI path (spaces, %, #, ?, non-ASCII bytes...).
std::string percentEncodePath(std::string_view s);

// The zip entry name of a part name: decoded, without the leading "/".
std::string entryNameOf(std::string_view partName);

// The zip item name to store a part under: its part name without the leading "/", escaped
// where a part name may not hold the character ("word/my header.xml" -> "word/my%20header.xml").
// [Content_Types].xml is not a part and keeps its name.
std::string zipItemNameOf(std::string_view partName);

// True when two part names denote the same part (decoded, without regard to ASCII case).
bool samePartName(std::string_view a, std::string_view b);

} // namespace folioset::docx
