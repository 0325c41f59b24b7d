#pragma once

// The two ways FirstSection finds the first section's properties in the main document. Not part
// of the public interface; tests compare them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace folioset::docx {
class Package;
}

namespace folioset::word::detail {

using Bindings = std::vector<std::pair<std::string, std::string>>;

// What a pass over the main document finds: the first section's element, or where a new one
// would go at the end of the body.
struct ScanResult {
    std::string element;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    // The namespace bindings in scope where the element stands, outermost first.
    Bindings scope;

    std::string bodyTag;
    std::uint64_t bodyBegin = 0;
    std::uint64_t bodyEnd = 0;
    std::uint64_t bodyCloseBegin = 0;
    Bindings bodyScope;
    int bodies = 0;

    bool found = false;
    bool bodyEmpty = false;
    bool bodyClosed = false;
    // True when the pass saw the root element end soundly; false means only "not sure".
    bool soundEnd = false;
};

// Every tag of the main document in order, up to the first section. Raises Error on a second
// body or a stray end tag.
ScanResult scanForSection(const docx::Package& package);

// Searches the part for "sectPr" and reads only the tags around each hit. True when the first
// section was found with certainty; false when the part has anything that would need the full
// scan to be sure (no section at all, comments, processing instructions, namespace declarations
// below the root, a hit whose ancestors lie too far back), and then `result` is meaningless.
bool searchForSection(const docx::Package& package, ScanResult& result);

} // namespace folioset::word::detail
