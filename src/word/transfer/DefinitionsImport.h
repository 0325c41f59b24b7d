#pragma once

// Styles and numbering definitions of a copied story, added to the target package.

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"
#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

struct DefinitionMaps {
    // Source style id -> the target's id for the style of the same name.
    std::map<std::string, std::string> styles;
    // Source w:numId -> the new w:numId in the target.
    std::map<std::string, std::string> nums;
};

// Styles are matched by name (ids differ between languages of Word) and the target's own
// styles win; styles it lacks are added under ids it does not use. Numbering definitions are
// added under fresh ids. The styles or numbering part is created when the target has none.
DefinitionMaps importDefinitions(docx::Package& target, const CopiedStory& clip,
                                 const std::vector<std::string>& partNames,
                                 docx::Flavor targetFlavor);

// Rewrites the style and numbering references in `subtree` through `maps`. A numbering
// reference that the source could not resolve becomes 0 (no numbering) rather than pointing
// at an unrelated list of the target.
void rewriteDefinitionReferences(pugi::xml_node subtree, const DefinitionMaps& maps);

} // namespace folioset::word::transfer
