/*
 * Finds the attributes whose values are relationship ids: any prefixed attribute in the
 * relationships namespace, and relid in the office namespace. forEachRelationshipId walks a
 * subtree depth first, handling an element's attributes before its children.
 */
#include "word/transfer/RelationshipRefs.h"

#include <string_view>
#include <vector>

#include "docx/Namespaces.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

bool holdsRelationshipId(pugi::xml_node element, pugi::xml_attribute attribute) {
    const std::string_view name = attribute.name();
    // Unprefixed attributes are in no namespace, and xmlns: attributes are declarations, so
    // neither can hold an id.
    if (docx::prefix(name).empty() || docx::prefix(name) == "xmlns") {
        return false;
    }
    const std::string_view uri = docx::namespaceUri(element, attribute);
    if (docx::ns::relationships.matches(uri)) {
        return true;
    }
    return docx::ns::office.matches(uri) && docx::localName(name) == "relid";
}

void forEachRelationshipId(
    pugi::xml_node subtree,
    const std::function<void(pugi::xml_node element, pugi::xml_attribute attribute)>& visit) {
    // Text and other non-element nodes carry no attributes.
    if (subtree.type() != pugi::node_element) {
        return;
    }
    // Collected first so that `visit` may remove the attribute it is given.
    std::vector<pugi::xml_attribute> found;
    for (pugi::xml_attribute a : subtree.attributes()) {
        if (holdsRelationshipId(subtree, a)) {
            found.push_back(a);
        }
    }
    for (pugi::xml_attribute a : found) {
        visit(subtree, a);
    }
    for (pugi::xml_node c : elementsOf(subtree)) {
        forEachRelationshipId(c, visit);
    }
}

} // namespace folioset::word::transfer
