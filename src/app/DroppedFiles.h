#pragma once

#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace folioset::app {

// The paths of dragged data that is a list of files (local file URLs, folders too), in the
// data's order; nothing for anything else, such as text or a web address.
std::optional<std::vector<std::string>> droppedFiles(const QMimeData& data);

} // namespace folioset::app
