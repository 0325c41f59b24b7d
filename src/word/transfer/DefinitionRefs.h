#pragma once

// The references between a story, its styles and its numbering definitions.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace folioset::word::transfer {

enum class DefinitionKind { Style, Num, AbstractNum, PictureBullet };

// Calls `visit` with the kind and id of every style or numbering definition that `subtree`
// refers to: w:pStyle, w:rStyle, w:tblStyle, w:basedOn, w:link, w:next, w:numStyleLink and
// w:styleLink name styles; w:numId a list; w:abstractNumId (an element) an abstract list;
// w:lvlPicBulletId a picture bullet.
void forEachDefinitionRef(pugi::xml_node subtree,
                          const std::function<void(DefinitionKind, std::string_view id)>& visit);

// The children `localName` of `root` by their w:<idAttribute> (w:style by w:styleId...).
std::map<std::string, pugi::xml_node, std::less<>>
indexChildren(pugi::xml_node root, std::string_view localName, std::string_view idAttribute);

} // namespace folioset::word::transfer
