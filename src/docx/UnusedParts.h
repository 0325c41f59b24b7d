#pragma once

// Tidying a part whose content was replaced whole: the relationships that nothing names any more
// go, and so do the parts that no relationship of the package reaches after that.

#include <string>
#include <string_view>

namespace folioset::docx {

class Package;

// Removes each relationship of `part` whose id no attribute of the part names (nor of an XML
// part that one of its relationships reaches, as SmartArt data names its drawing that way).
// A target part left without any relationship in the whole package is removed too, with its
// Override and its own relationships, whose targets are then judged by the same rule.
void dropUnusedRelationships(Package& package, const std::string& part);

// Removes the relationships of `sourcePart` ("" for the package's own) of type `type` (a full
// URI), and the parts they reached when nothing else reaches them, by the same rule.
void dropRelationshipsOfType(Package& package, const std::string& sourcePart,
                             std::string_view type);

} // namespace folioset::docx
