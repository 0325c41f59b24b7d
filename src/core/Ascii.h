#pragma once

// Case folding of the ASCII letters alone. Part names, style names, stream names and program
// names compare without regard to case whatever locale the process runs in: std::tolower would
// fold other bytes too under some locales, and split a UTF-8 sequence doing it.

#include <algorithm>
#include <string>
#include <string_view>

namespace folioset::core {

constexpr char asciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace folioset::core
