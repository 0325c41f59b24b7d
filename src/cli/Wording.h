#pragma once

// Words the program's messages share.

#include <cstddef>
#include <string>

namespace folioset::cli {

// "1 document", "3 documents".
inline std::string documents(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " document" : " documents");
}

} // namespace folioset::cli
