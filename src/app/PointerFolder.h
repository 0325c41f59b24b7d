#pragma once

#include <string>

namespace folioset::app {

// Where the pointer files (HAND-M.CUR, drag.ico) are read from: the program's own folder when
// they lie beside it, as in the build; else the installed data folder, `dataFolder` taken from
// the program's folder's parent (share/folioset after an install under any prefix).
std::string pointerFilesFolder(const std::string& programFolder, const std::string& dataFolder);

} // namespace folioset::app
