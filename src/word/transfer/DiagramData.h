#pragma once

// SmartArt's data part names its drawing part through a relationship of the part that shows
// the diagram (dsp:dataModelExt/@relId), not through one of its own. Carried into another
// package, that id has to follow the relationship it names.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace folioset::word::transfer {

bool isDiagramData(std::string_view contentType);

// The relationship ids of the showing part that a data part's XML names.
std::vector<std::string> ownerRelationshipIds(const std::string& bytes);

// Renames those ids in a pasted data part through `ids`; an id without a new one is removed.
void renameOwnerRelationshipIds(pugi::xml_document& part,
                                const std::map<std::string, std::string>& ids);

} // namespace folioset::word::transfer
