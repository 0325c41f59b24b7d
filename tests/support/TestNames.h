#pragma once

// Names for the rows of parameterised tests: gtest takes letters, digits and underscores only,
// and a name made from the row stays the same from build to build.

#include <cctype>
#include <string>
#include <string_view>

namespace folioset::testing {

// `text` with every run of other characters turned into one underscore.
inline std::string testName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? std::string("empty") : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P over rows with a `name` member.
struct RowName {
    template <class Info> std::string operator()(const Info& info) const {
        return testName(info.param.name);
    }
};

// A name generator for rows without a name of their own: the row's place in its table, then
// what `describe` says of it, so that two rows alike in letters still differ.
template <class Describe> auto rowNameBy(Describe describe) {
    return [describe](const auto& info) {
        return "row" + std::to_string(info.index) + "_" + testName(describe(info.param));
    };
}

} // namespace folioset::testing
