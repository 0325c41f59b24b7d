#pragma once

// The journal's numbers: variable-length (seven bits a byte, low first), so that the small ones
// that most records hold take a byte or two.

#include <cstdint>
#include <string>
#include <string_view>

namespace folioset::journal {

inline void putNumber(std::string& out, std::uint64_t value) {
    while (value >= 0x80U) {
        out += static_cast<char>((value & 0x7FU) | 0x80U);
        value >>= 7U;
    }
    out += static_cast<char>(value);
}

// False when `in` ends before the number does.
inline bool takeNumber(std::string_view& in, std::uint64_t& value) {
    value = 0;
    for (unsigned shift = 0; shift < 64 && !in.empty(); shift += 7) {
        const auto byte = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        value |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
        if ((byte & 0x80U) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace folioset::journal
