#pragma once

// Reading the stream names of an OLE2 compound file (the container of legacy .doc files and of
// password-encrypted Office Open XML documents), enough to tell the two apart.

#include <string>
#include <string_view>
#include <vector>

namespace folioset::docx {

// The names of the entries in the compound file's directory, read through `fd`; empty when the
// directory cannot be read.
std::vector<std::string> ole2StreamNames(int fd);

// Whether `names` holds `name`. A compound file compares its names without regard to case, and
// some writers store "worddocument" in lower case.
bool ole2HasStream(const std::vector<std::string>& names, std::string_view name);

// The first `n` bytes of the stream called `name`, when the stream lies in regular sectors (as a
// Word document's main stream does) and is at least that long; empty otherwise.
std::vector<unsigned char> ole2StreamHead(int fd, const std::string& name, size_t n);

} // namespace folioset::docx
