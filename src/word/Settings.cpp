/*
 * Reads and writes two settings in the package's settings part: w:evenAndOddHeaders and w:view.
 * Reads go through package.xml, and edits go through package.editXml. turnOffEvenAndOddHeaders
 * calls editXml only after the read-only view shows the setting on. viewType and writeViewType
 * both use the viewValues table to convert between the stored name and the view number.
 * writeViewType gets its part from settingsPartFor, which creates and registers a settings part
 * when the package has none.
 */
#include "word/Settings.h"

#include <array>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "core/Error.h"
#include "docx/ContentTypes.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"

namespace folioset::word {

namespace {

namespace ns = docx::ns;

// The same table serves both directions, so "masterPages" reads as 5 and writing 5 stores
// "masterPages". Numbers with no entry, such as 4, make writeViewType raise.
constexpr std::array<std::pair<std::string_view, int>, 5> viewValues{{
    {"normal", 1},
    {"outline", 2},
    {"print", 3},
    {"masterPages", 5},
    {"web", 6},
}};

// An absent w:val counts as on. Only "0", "false" and "off" count as off, so "true", "1", "on" or
// any other text reads as on.
bool isOn(pugi::xml_attribute value) {
    if (!value) {
        return true;
    }
    const std::string_view v = value.value();
    return v != "0" && v != "false" && v != "off";
}

// Returns the existing settings part, or creates one beside the main part: "word/document.xml"
// gives folder "word/" and so "word/settings.xml". The content type override and the relationship
// from the main part let settingsPart find the new part afterwards.
std::string settingsPartFor(docx::Package& package) {
    if (auto part = package.settingsPart()) {
        return *part;
    }
    const std::string& main = package.mainDocumentPart();
    const auto slash = main.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : main.substr(0, slash + 1);
    std::string part = folder + "settings.xml";
    // The name can be taken by a part not registered as the settings part; uniquePartName then
    // supplies another name.
    if (package.hasPart(part)) {
        part = package.uniquePartName(folder + "settings", "xml");
    }
    pugi::xml_document& doc = package.addXmlPart(part);
    pugi::xml_node root = doc.append_child("w:settings");
    root.append_attribute("xmlns:w").set_value(
        std::string(ns::wordMl.uri(package.flavor())).c_str());
    package.contentTypes().addOverride(part, docx::contentType::settings);
    package.relationships(main).add(docx::relationshipType(package.flavor(), "settings"), part);
    return part;
}

} // namespace

void turnOffEvenAndOddHeaders(docx::Package& package) {
    const auto part = package.settingsPart();
    if (!part) {
        return;
    }
    const pugi::xml_node root = package.xml(*part).document_element();
    // Every child is checked on the read-only view, so editXml is reached only when at least one
    // w:evenAndOddHeaders is on.
    bool on = false;
    for (pugi::xml_node n : root.children()) {
        on = on || (docx::isElement(n, ns::wordMl, "evenAndOddHeaders") &&
                    isOn(docx::attribute(n, ns::wordMl, "val")));
    }
    if (!on) {
        return;
    }
    pugi::xml_node editable = package.editXml(*part).document_element();
    // The next sibling is saved before remove_child detaches n. Every w:evenAndOddHeaders is
    // removed, including any that are off.
    for (pugi::xml_node n = editable.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (docx::isElement(n, ns::wordMl, "evenAndOddHeaders")) {
            editable.remove_child(n);
        }
        n = next;
    }
}

int viewType(const docx::Package& package) {
    const auto part = package.settingsPart();
    if (!part) {
        return 3;
    }
    const pugi::xml_node view =
        docx::child(package.xml(*part).document_element(), ns::wordMl, "view");
    // An empty or unknown value matches no entry and falls through to 3.
    const std::string_view value = docx::attribute(view, ns::wordMl, "val").value();
    for (const auto& [name, type] : viewValues) {
        if (value == name) {
            return type;
        }
    }
    return 3;
}

void writeViewType(docx::Package& package, int type) {
    std::string_view value;
    for (const auto& [name, number] : viewValues) {
        if (number == type) {
            value = name;
        }
    }
    // Raises before settingsPartFor runs, so an unstorable type never adds a settings part.
    if (value.empty()) {
        throw Error(package.path(),
                    "the view type " + std::to_string(type) + " cannot be stored in a document");
    }
    const std::string part = settingsPartFor(package);
    pugi::xml_node root = package.editXml(part).document_element();
    // The prefix is empty when WordprocessingML is the default namespace at the root. Unprefixed
    // attributes belong to no namespace, so a "w" prefix is then declared for the val attribute
    // alone.
    const std::string prefix = docx::prefixFor(root, ns::wordMl).value_or("");
    const std::string attributePrefix =
        prefix.empty() ? docx::declarePrefix(root, "w", docx::namespaceUri(root)) : prefix;
    pugi::xml_node view = docx::child(root, ns::wordMl, "view");
    if (!view) {
        // w:view follows only w:writeProtection in the settings.
        const pugi::xml_node protection = docx::child(root, ns::wordMl, "writeProtection");
        const std::string name = docx::qualify(prefix, "view");
        view = protection ? root.insert_child_after(name.c_str(), protection)
                          : root.prepend_child(name.c_str());
    }
    pugi::xml_attribute val = docx::attribute(view, ns::wordMl, "val");
    if (!val) {
        val = view.append_attribute(docx::qualify(attributePrefix, "val").c_str());
    }
    val.set_value(std::string(value).c_str());
}

} // namespace folioset::word
