#pragma once

// Where a part's XML names one of its own relationships: every attribute in the relationships
// namespace (r:id, r:embed, r:link, r:pict, r:href, r:dm, r:lo, r:qs, r:cs...) and VML's
// o:relid.

#include <functional>

#include <pugixml.hpp>

namespace folioset::word::transfer {

bool holdsRelationshipId(pugi::xml_node element, pugi::xml_attribute attribute);

// Calls `visit` for every such attribute in `subtree`, the subtree's own element included.
void forEachRelationshipId(
    pugi::xml_node subtree,
    const std::function<void(pugi::xml_node element, pugi::xml_attribute attribute)>& visit);

} // namespace folioset::word::transfer
