/*
 * Translates namespace URIs between the Transitional and Strict spellings of Office Open XML and
 * applies that to the namespace declarations of an XML part. translateUri picks the direction;
 * translateXmlPart parses the part, rewrites each xmlns attribute through it on every element, and
 * writes the part out again only when something changed.
 */
#include "word/transfer/FlavorTranslation.h"

#include <array>
#include <sstream>
#include <utility>

#include "word/transfer/WordMl.h"
#include <pugixml.hpp>

namespace folioset::word::transfer {

namespace {

constexpr std::string_view transitionalBase = "http://schemas.openxmlformats.org/";
constexpr std::string_view strictBase = "http://purl.oclc.org/ooxml/";

// The vocabularies whose Transitional URI is <base><area>/2006/<name> and whose Strict URI is
// <base><area>/<name>.
constexpr std::array<std::string_view, 6> areas{"wordprocessingml", "drawingml",
                                                "officeDocument",   "spreadsheetml",
                                                "presentationml",   "schemaLibrary"};

// The few names that changed spelling as well.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> renamed{{
    {"custom-properties", "customProperties"},
    {"extended-properties", "extendedProperties"},
}};

// transitionalBase + "wordprocessingml/2006/main" becomes strictBase + "wordprocessingml/main",
// and "officeDocument/2006/custom-properties" also takes the new spelling "customProperties". URIs
// under the base but outside the listed areas, or without "/2006/", come back unchanged.
std::string toStrict(std::string_view uri) {
    if (!uri.starts_with(transitionalBase)) {
        return std::string(uri);
    }
    const std::string_view rest = uri.substr(transitionalBase.size());
    for (const std::string_view area : areas) {
        const std::string head = std::string(area) + "/2006/";
        if (rest.starts_with(head)) {
            std::string name(rest.substr(head.size()));
            for (const auto& [from, to] : renamed) {
                if (name == from) {
                    name = to;
                }
            }
            return std::string(strictBase) + std::string(area) + "/" + name;
        }
    }
    return std::string(uri);
}

// The inverse: strictBase + "drawingml/main" becomes transitionalBase + "drawingml/2006/main", and
// "customProperties" goes back to "custom-properties".
std::string toTransitional(std::string_view uri) {
    if (!uri.starts_with(strictBase)) {
        return std::string(uri);
    }
    const std::string_view rest = uri.substr(strictBase.size());
    for (const std::string_view area : areas) {
        const std::string head = std::string(area) + "/";
        if (rest.starts_with(head)) {
            std::string name(rest.substr(head.size()));
            for (const auto& [from, to] : renamed) {
                if (name == to) {
                    name = from;
                }
            }
            return std::string(transitionalBase) + std::string(area) + "/2006/" + name;
        }
    }
    return std::string(uri);
}

// Both the default declaration and prefixed ones count; an attribute such as "xmlnsx" does not.
bool isDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
}

bool translateDeclarations(pugi::xml_node element, docx::Flavor to) {
    bool changed = false;
    for (pugi::xml_attribute a : element.attributes()) {
        if (!isDeclaration(a.name())) {
            continue;
        }
        const std::string translated = translateUri(a.value(), to);
        if (translated != a.value()) {
            a.set_value(translated.c_str());
            changed = true;
        }
    }
    for (pugi::xml_node c : elementsOf(element)) {
        // The recursive call comes first, so no subtree is skipped by short-circuiting once a
        // change has been found.
        changed = translateDeclarations(c, to) || changed;
    }
    return changed;
}

} // namespace

std::string translateUri(std::string_view uri, docx::Flavor to) {
    return to == docx::Flavor::Strict ? toStrict(uri) : toTransitional(uri);
}

std::string translateXmlPart(const std::string& bytes, docx::Flavor to) {
    pugi::xml_document doc;
    // parse_full keeps the declaration, comments and processing instructions, and parse_ws_pcdata
    // keeps whitespace-only text, so these survive the rewrite.
    const unsigned options = pugi::parse_full | pugi::parse_ws_pcdata;
    if (!doc.load_buffer(bytes.data(), bytes.size(), options)) {
        // Unparsable bytes, and parts with nothing to translate, are returned byte for byte.
        return bytes;
    }
    if (!translateDeclarations(doc.document_element(), to)) {
        return bytes;
    }
    // The text is written back as UTF-8 whatever it was read from, and says so.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_declaration && n.attribute("encoding")) {
            n.attribute("encoding").set_value("UTF-8");
        }
    }
    // The part's own declaration node is written back; no second one is made up.
    std::ostringstream out;
    // format_raw adds no indentation or line breaks of its own.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

} // namespace folioset::word::transfer
