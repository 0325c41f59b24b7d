/*
 * Converts between part names as written in package XML and zip entry names. percentDecode and
 * percentEncodePath undo and apply %XX escapes, and entryNameOf decodes a name and strips its
 * leading slashes. zipItemNameOf and samePartName both build on entryNameOf.
 */
#include "docx/PartName.h"

namespace folioset::docx {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' needs two more bytes after it to be an escape, so "%4" at the end or "%zz" is
        // copied through byte by byte.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]);
            const int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Example: "%20" gives hi 2 and lo 0, so byte 32, a space; both upper and lower
                // hex digits are accepted.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string percentEncodePath(std::string_view s) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        // Unsigned so that the nibble indexes below stay within 0..15 for bytes above 127, e.g.
        // 0xC3 becomes "%C3".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') ||
                           std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 15]);
        }
    }
    return out;
}

std::string entryNameOf(std::string_view partName) {
    std::string name = percentDecode(partName);
    // Every leading slash is dropped, so "//word/a.xml" and "/word/a.xml" give the same entry
    // name.
    while (!name.empty() && name.front() == '/') {
        name.erase(0, 1);
    }
    return name;
}

std::string zipItemNameOf(std::string_view partName) {
    std::string name = entryNameOf(partName);
    if (name == "[Content_Types].xml") {
        return name;
    }
    // Decoding first and then encoding maps stored and escaped forms to one item name: "/word/my
    // header.xml" and "/word/my%20header.xml" both give "word/my%20header.xml".
    return percentEncodePath(name);
}

bool samePartName(std::string_view a, std::string_view b) {
    const std::string x = entryNameOf(a);
    const std::string y = entryNameOf(b);
    // Lengths are compared after decoding, so "a%20b" and "a b" can match; only ASCII letters are
    // folded.
    if (x.size() != y.size()) {
        return false;
    }
    for (size_t i = 0; i < x.size(); ++i) {
        if (lower(x[i]) != lower(y[i])) {
            return false;
        }
    }
    return true;
}

} // namespace folioset::docx
