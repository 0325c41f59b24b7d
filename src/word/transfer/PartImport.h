#pragma once

// Adds the parts a copied story depends on to the target package and links XML to them.

#include <map>
#include <string>
#include <vector>

#include "docx/Namespaces.h"
#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

// Puts every part of `clip` into `target` and returns, by index, the name each has there.
// A part without relationships of its own whose bytes the target already holds (under the same
// content type) is not stored again: the existing one is used. Others get new unique names,
// their content types and, where they have relationships, .rels files with the same ids.
std::vector<std::string> importParts(docx::Package& target, const CopiedStory& clip,
                                     docx::Flavor targetFlavor);

// Relationship ids of `ownerPart` in `target` for `links`, by their old ids. A relationship
// the owner already has to the same target with the same type is used again; others are added.
std::map<std::string, std::string> importLinks(docx::Package& target, const std::string& ownerPart,
                                               const std::vector<CopiedLink>& links,
                                               const std::vector<std::string>& partNames,
                                               docx::Flavor targetFlavor);

} // namespace folioset::word::transfer
