#pragma once

// Pieces of WordprocessingML that the word layer's tests build their small packages from.

#include <string>

namespace folioset::word::testing {

inline const std::string W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline const std::string R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
inline const std::string relBase = R + "/";
inline const std::string hdrType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline const std::string settingsType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

// A header part holding `inner`.
inline std::string header(const std::string& inner) {
    return decl + "<w:hdr xmlns:w=\"" + W + "\" xmlns:r=\"" + R + "\">" + inner + "</w:hdr>";
}

// A relationship of type relBase + `type`.
inline std::string rel(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + relBase + type + "\" Target=\"" + target +
           "\"/>";
}

} // namespace folioset::word::testing
