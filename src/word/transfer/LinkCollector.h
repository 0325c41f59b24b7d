#pragma once

// Follows the relationships that copied XML uses into the source package, collecting the parts
// behind them (and the parts those parts relate to, recursively) into a CopiedStory.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

class LinkCollector {
  public:
    LinkCollector(const docx::Package& source, CopiedStory& clip);

    // The relationships of `ownerPart` that `fragment` names. A relationship that is missing,
    // or internal with a missing target, is left out: pasted, it would point at nothing.
    std::vector<CopiedLink> linksOf(const std::string& ownerPart, pugi::xml_node fragment);

    // Relationship `id` of `ownerPart`, with the part behind it collected; nullopt when it is
    // missing or points at nothing.
    std::optional<CopiedLink> follow(const std::string& ownerPart, const std::string& id);

  private:
    std::optional<std::size_t> collect(const std::string& partName);

    const docx::Package& source_;
    CopiedStory& clip_;
    std::map<std::string, std::size_t> collected_;
    // Parts of the document as a whole: content that points at them does not take them along
    // (a second copy of the styles or of another header would be a dead part).
    std::set<std::string> documentLevel_;
};

} // namespace folioset::word::transfer
