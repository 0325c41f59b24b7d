#pragma once

// The media type an OpenDocument package declares: its "mimetype" entry, or failing that the
// media type its manifest gives the package root. Read from the ZIP directory, so the entry may
// be anywhere in the package and compressed, as some writers leave it.

#include <optional>
#include <string>

namespace folioset::docx {

// Nothing for an Office Open XML package (it has [Content_Types].xml), for a package that
// declares no type, and for a file whose ZIP directory cannot be read. `fd` stays open; its
// offset moves.
std::optional<std::string> packageMediaType(int fd);

} // namespace folioset::docx
