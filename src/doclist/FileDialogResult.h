#pragma once

#include <string>
#include <vector>

namespace folioset::doclist {

// The file dialog's `FileName` holds nothing (cancelled), one full path, or a folder followed by
// the chosen names, each part after a NUL character.

// The chosen files in the dialog's order: the one path as it stands, or each name joined to
// the folder by one separator with doubled separators reduced; the folder itself never.
std::vector<std::string> chosenFiles(const std::string& fileName);

// The `FileName` text for the chosen full paths. Paths from one folder give that folder, which
// ends in a separator only at the root; paths from several folders give an empty folder part,
// which the joining turns back into each full path.
std::string dialogFileName(const std::vector<std::string>& paths);

// Every two separators in a row become one, scanning from the left without overlap.
std::string reduceDoubledSeparators(const std::string& path);

} // namespace folioset::doclist
