#pragma once

// Small readers of WordprocessingML elements, matched by namespace URI.

#include <functional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"

namespace folioset::word::transfer {

inline bool isW(pugi::xml_node node, std::string_view localName) {
    return docx::isElement(node, docx::ns::wordMl, localName);
}

// The w:<name> attribute of `element`, or an empty attribute.
inline pugi::xml_attribute wAttribute(pugi::xml_node element, std::string_view name) {
    return docx::attribute(element, docx::ns::wordMl, name);
}

// The w:val of the first child w:<localName>, empty when there is none.
inline std::string_view childVal(pugi::xml_node parent, std::string_view localName) {
    return wAttribute(docx::child(parent, docx::ns::wordMl, localName), "val").value();
}

// The element children of `parent`, in order.
inline std::vector<pugi::xml_node> elementsOf(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            out.push_back(c);
        }
    }
    return out;
}

// Calls `visit` for every element of `subtree` (itself included), in document order.
inline void forEachElement(pugi::xml_node subtree,
                           const std::function<void(pugi::xml_node)>& visit) {
    if (subtree.type() != pugi::node_element) {
        return;
    }
    visit(subtree);
    for (pugi::xml_node c = subtree.first_child(); c; c = c.next_sibling()) {
        forEachElement(c, visit);
    }
}

} // namespace folioset::word::transfer
