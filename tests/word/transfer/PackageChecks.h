#pragma once

// The checks the transfer tests make on packages after a story has been carried over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"

namespace folioset::docx {
class Package;
}

namespace folioset::testing {

// Internal relationships of any part whose target part is missing ("part: id -> target").
std::vector<std::string> danglingRelationships(const docx::Package& package);
// Parts without a content type.
std::vector<std::string> untypedParts(const docx::Package& package);
// wp:docPr ids that occur more than once in the document's WordprocessingML parts.
std::vector<std::uint64_t> repeatedDrawingIds(const docx::Package& package);
// Parts holding exactly these bytes.
int partsWithBytes(const docx::Package& package, const std::string& bytes);

// The header (`kind` "header") or footer ("footer") part of the first page: the first
// section's "first" one when it has w:titlePg on, else its "default" one; nullopt when none.
std::optional<std::string> firstPageStory(const docx::Package& package, std::string_view kind);

// The text of every w:t under `node`, in order.
std::string textOf(pugi::xml_node node);
// Pictures (a:blip, v:imagedata) and fields (w:fldSimple, w:fldChar begin) under `node`.
int pictureCount(pugi::xml_node node);
int fieldCount(pugi::xml_node node);

// Elements under `node` (itself included) with this local name in namespace `ns`.
std::vector<pugi::xml_node> elementsNamed(pugi::xml_node node, const docx::Namespace& ns,
                                          std::string_view localName);

} // namespace folioset::testing
