/*
 * Reads and edits the package's [Content_Types].xml through the shared package state. Reads go
 * through document(), which fails the package when the file is missing, and edits go through
 * editDocument(). Lookups scan only the root's direct children. Override elements match by part
 * name, and Default elements match by extension regardless of ASCII case. A part's type is its
 * Override, else the Default for its extension. New elements take the prefix the file already
 * uses.
 */
#include "docx/ContentTypes.h"

#include <pugixml.hpp>

#include "core/Ascii.h"
#include "docx/Namespaces.h"
#include "docx/PackageState.h"
#include "docx/PartName.h"

namespace folioset::docx {

namespace {

constexpr std::string_view contentTypesPart = "[Content_Types].xml";

// The dot must lie in the last path segment. "word/media.v2/image" has no extension,
// "word/header1.xml" gives "xml", and a trailing dot gives an empty one.
std::string_view extensionOf(std::string_view partName) {
    const auto slash = partName.rfind('/');
    const auto dot = partName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return partName.substr(dot + 1);
}

// Takes the prefix bound to the content-types namespace, else the root's own prefix, so an added
// element is written with the same prefix as the existing ones.
std::string typeElementName(pugi::xml_node root, std::string_view local) {
    return qualify(prefixFor(root, ns::contentTypes).value_or(std::string(prefix(root.name()))),
                   local);
}

} // namespace

const pugi::xml_document& ContentTypes::document() const {
    const pugi::xml_document* doc = state_->xmlIfExists(contentTypesPart);
    // The dereference below relies on fail not returning.
    if (doc == nullptr) {
        state_->fail("the document is damaged or not a Word document: it has no "
                     "[Content_Types].xml");
    }
    return *doc;
}

pugi::xml_document& ContentTypes::editDocument() {
    return state_->editXml(contentTypesPart);
}

std::string ContentTypes::typeOf(std::string_view partName) const {
    const pugi::xml_node root = document().document_element();
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, ns::contentTypes, "Override") &&
            samePartName(n.attribute("PartName").value(), partName)) {
            return n.attribute("ContentType").value();
        }
    }
    // Without an Override, the Default is looked up by the entry name's extension. A part with
    // neither, or with no extension, gets an empty type.
    return defaultFor(extensionOf(entryNameOf(partName)));
}

std::string ContentTypes::defaultFor(std::string_view extension) const {
    if (extension.empty()) {
        return {};
    }
    const pugi::xml_node root = document().document_element();
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, ns::contentTypes, "Default") &&
            core::equalIgnoringAsciiCase(n.attribute("Extension").value(), extension)) {
            return n.attribute("ContentType").value();
        }
    }
    return {};
}

bool ContentTypes::hasOverride(std::string_view partName) const {
    const pugi::xml_node root = document().document_element();
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, ns::contentTypes, "Override") &&
            samePartName(n.attribute("PartName").value(), partName)) {
            return true;
        }
    }
    return false;
}

void ContentTypes::addOverride(std::string_view partName, std::string_view type) {
    // A new PartName is the percent-encoded entry name behind a "/". An existing Override is found
    // through samePartName, so it is updated in place and never duplicated.
    const std::string name = "/" + percentEncodePath(entryNameOf(partName));
    const std::string value(type);
    pugi::xml_node root = editDocument().document_element();
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, ns::contentTypes, "Override") &&
            samePartName(n.attribute("PartName").value(), partName)) {
            n.attribute("ContentType").set_value(value.c_str());
            return;
        }
    }
    pugi::xml_node o = root.append_child(typeElementName(root, "Override").c_str());
    o.append_attribute("PartName").set_value(name.c_str());
    o.append_attribute("ContentType").set_value(value.c_str());
}

void ContentTypes::addDefault(std::string_view extension, std::string_view type) {
    // An existing Default for the extension, in any case, is kept even when its type differs.
    if (!defaultFor(extension).empty()) {
        return;
    }
    const std::string ext(extension);
    const std::string value(type);
    pugi::xml_node root = editDocument().document_element();
    pugi::xml_node lastDefault;
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, ns::contentTypes, "Default")) {
            lastDefault = n;
        }
    }
    const std::string elementName = typeElementName(root, "Default");
    // The new Default goes right after the last existing Default, or first when there is none, so
    // Defaults stay together.
    pugi::xml_node d = lastDefault ? root.insert_child_after(elementName.c_str(), lastDefault)
                                   : root.prepend_child(elementName.c_str());
    d.append_attribute("Extension").set_value(ext.c_str());
    d.append_attribute("ContentType").set_value(value.c_str());
}

void ContentTypes::removeOverride(std::string_view partName) {
    // Checked first, so editXml is called only when something will be removed.
    if (!hasOverride(partName)) {
        return;
    }
    pugi::xml_node root = editDocument().document_element();
    for (pugi::xml_node n = root.first_child(); n;) {
        // The next sibling is taken before a possible removal. Every matching Override is removed,
        // not only the first.
        pugi::xml_node next = n.next_sibling();
        if (isElement(n, ns::contentTypes, "Override") &&
            samePartName(n.attribute("PartName").value(), partName)) {
            root.remove_child(n);
        }
        n = next;
    }
}

} // namespace folioset::docx
