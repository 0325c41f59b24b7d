/*
 * Reads and edits the relationship elements of one part's .rels XML, and converts between the
 * targets written there and zip entry names. Reads go through document(), which may be null when
 * no .rels file exists; forEachRelationship then visits nothing. Edits go through editDocument(),
 * which creates the file with its root element and registers the rels content type default when it
 * is missing. resolvePartName turns a written target into an entry name, and relativeTarget turns
 * an entry name back into a target relative to the source part's folder.
 */
#include "docx/Relationships.h"

#include <set>

#include <pugixml.hpp>

#include "core/Ascii.h"
#include "docx/Namespaces.h"
#include "docx/PackageState.h"
#include "docx/PartName.h"

namespace folioset::docx {

namespace {

// Keeps the final '/', so "word/document.xml" gives "word/", and a name without '/' gives "",
// which callers can prepend directly.
std::string_view folderOf(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash + 1);
}

bool isExternal(pugi::xml_node n) {
    return core::equalIgnoringAsciiCase(n.attribute("TargetMode").value(), "external");
}

Relationship toRelationship(pugi::xml_node n) {
    return Relationship{n.attribute("Id").value(), n.attribute("Type").value(),
                        n.attribute("Target").value(), isExternal(n)};
}

template <typename Visit> void forEachRelationship(const pugi::xml_document* doc, Visit visit) {
    if (doc == nullptr) {
        return;
    }
    // Only direct children of the root that are Relationship elements in the relationships
    // namespace are visited; any other child is skipped.
    for (pugi::xml_node n : doc->document_element().children()) {
        if (isElement(n, ns::packageRelationships, "Relationship")) {
            visit(n);
        }
    }
}

} // namespace

std::string relsPartFor(std::string_view part) {
    const std::string_view folder = folderOf(part);
    // Example: "word/document.xml" gives "word/_rels/document.xml.rels", and the package's ""
    // gives "_rels/.rels".
    return std::string(folder) + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

std::optional<std::string> resolvePartName(std::string_view sourcePart, std::string_view target) {
    std::string_view t = target;
    // Fragment and query are cut before decoding, so an escaped "%23" stays in the name as '#'.
    const auto cut = t.find_first_of("#?");
    if (cut != std::string_view::npos) {
        t = t.substr(0, cut);
    }
    std::string path;
    if (t.starts_with('/')) {
        path = std::string(t);
    } else {
        path = std::string(folderOf(sourcePart)) + std::string(t);
    }
    // Decoding before splitting means an escaped "%2F" also separates segments.
    path = percentDecode(path);
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        // Backslashes also separate. Example: source "word/document.xml" with target
        // "../customXml/item1.xml" pushes word, pops it at "..", then pushes customXml and
        // item1.xml.
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // Climbing above the package root means the target lies outside the package.
            if (segments.empty()) {
                return std::nullopt;
            }
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    // Nothing is left for, e.g., target "." from a top-level part, and that names no part.
    if (segments.empty()) {
        return std::nullopt;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        if (!resolved.empty()) {
            resolved.push_back('/');
        }
        resolved += segment;
    }
    return resolved;
}

std::string relativeTarget(std::string_view sourcePart, std::string_view targetPart) {
    // Entry names may be stored escaped or not; the target is escaped once either way.
    const std::string source = entryNameOf(sourcePart);
    const std::string target = entryNameOf(targetPart);
    std::string_view from = folderOf(source);
    std::string_view to = target;
    // Drop the folders both share, then climb out of the rest of the source's.
    size_t common = 0;
    // Example: from "word/glossary/" to "word/media/a.png", matching stops at 'g' and common is 5.
    // One '/' remains in "glossary/", which gives "../media/a.png".
    for (size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i) {
        if (from[i] == '/') {
            // Only a '/' inside the matched prefix advances common, so "med/" against "media/" is
            // not counted as a shared folder.
            common = i + 1;
        }
    }
    std::string out;
    for (size_t i = common; i < from.size(); ++i) {
        if (from[i] == '/') {
            out += "../";
        }
    }
    out += to.substr(common);
    return percentEncodePath(out);
}

const pugi::xml_document* Relationships::document() const {
    return state_->xmlIfExists(rels_);
}

pugi::xml_document& Relationships::editDocument() {
    // An existing .rels is edited in place; only a missing one is created with a fresh root.
    if (state_->find(rels_) != nullptr) {
        return state_->editXml(rels_);
    }
    pugi::xml_document& doc = state_->createXml(rels_);
    doc.append_child("Relationships")
        .append_attribute("xmlns")
        .set_value(std::string(ns::packageRelationships.transitional).c_str());
    // A "rels" default is added only when none is registered, so an existing mapping is kept.
    if (state_->contentTypes.defaultFor("rels").empty()) {
        state_->contentTypes.addDefault("rels", contentType::relationships);
    }
    return doc;
}

std::vector<Relationship> Relationships::list() const {
    std::vector<Relationship> out;
    forEachRelationship(document(), [&](pugi::xml_node n) { out.push_back(toRelationship(n)); });
    return out;
}

std::optional<Relationship> Relationships::findById(std::string_view id) const {
    std::optional<Relationship> found;
    forEachRelationship(document(), [&](pugi::xml_node n) {
        // When an id appears more than once, the first matching element wins.
        if (!found && id == n.attribute("Id").value()) {
            found = toRelationship(n);
        }
    });
    return found;
}

std::vector<Relationship> Relationships::findByType(std::string_view name) const {
    // A ':' marks a full type URI, which is matched exactly; short names go to isRelationshipType.
    const bool fullUri = name.find(':') != std::string_view::npos;
    std::vector<Relationship> out;
    forEachRelationship(document(), [&](pugi::xml_node n) {
        const std::string_view type = n.attribute("Type").value();
        if (fullUri ? type == name : isRelationshipType(type, name)) {
            out.push_back(toRelationship(n));
        }
    });
    return out;
}

std::optional<std::string> Relationships::resolve(const Relationship& relationship) const {
    if (relationship.external) {
        return std::nullopt;
    }
    auto name = resolvePartName(source_, relationship.target);
    if (name) {
        // When the package state finds an entry under the resolved name, that entry's own name is
        // returned in place of the resolved string.
        if (const detail::Entry* entry = state_->find(*name)) {
            return entry->name;
        }
    }
    return name;
}

std::string Relationships::freshId() const {
    std::set<std::string> used;
    unsigned long highest = 0;
    forEachRelationship(document(), [&](pugi::xml_node n) {
        const std::string id = n.attribute("Id").value();
        used.insert(id);
        // Only "rId" followed by digits counts, at most eight digits because of the size < 12
        // test, which keeps stoul in range. Example: rId1, rId3 and image5 give highest 3, so rId4
        // is tried first.
        if (id.size() > 3 && id.starts_with("rId") &&
            id.find_first_not_of("0123456789", 3) == std::string::npos && id.size() < 12) {
            highest = std::max(highest, std::stoul(id.substr(3)));
        }
    });
    // Skips any candidate that is already present as an id string.
    for (unsigned long n = highest + 1;; ++n) {
        std::string id = "rId" + std::to_string(n);
        if (!used.contains(id)) {
            return id;
        }
    }
}

std::string Relationships::addEntry(std::string_view type, std::string_view target, bool external) {
    // freshId reads the .rels without creating it; with no file, highest stays 0 and the id is
    // rId1.
    std::string id = freshId();
    pugi::xml_node root = editDocument().document_element();
    // The element takes the prefix prefixFor finds on the root for the relationships namespace, or
    // else the root's own prefix, joined to "Relationship" by qualify.
    const std::string name = qualify(
        prefixFor(root, ns::packageRelationships).value_or(std::string(prefix(root.name()))),
        "Relationship");
    pugi::xml_node r = root.append_child(name.c_str());
    r.append_attribute("Id").set_value(id.c_str());
    r.append_attribute("Type").set_value(std::string(type).c_str());
    r.append_attribute("Target").set_value(std::string(target).c_str());
    if (external) {
        r.append_attribute("TargetMode").set_value("External");
    }
    return id;
}

std::string Relationships::add(std::string_view type, std::string_view targetPart) {
    // The target part is written relative to this source's folder, e.g. "word/media/image1.png"
    // from "word/document.xml" becomes "media/image1.png".
    return addEntry(type, relativeTarget(source_, targetPart), false);
}

std::string Relationships::addExternal(std::string_view type, std::string_view target) {
    return addEntry(type, target, true);
}

void Relationships::remove(std::string_view id) {
    // Checking first keeps an absent id from making editDocument create an empty .rels file.
    if (!findById(id)) {
        return;
    }
    pugi::xml_node root = editDocument().document_element();
    for (pugi::xml_node n = root.first_child(); n;) {
        // The next sibling is taken before n may be removed, and every element carrying that id is
        // removed, duplicates included.
        pugi::xml_node next = n.next_sibling();
        if (isElement(n, ns::packageRelationships, "Relationship") &&
            id == n.attribute("Id").value()) {
            root.remove_child(n);
        }
        n = next;
    }
}

} // namespace folioset::docx
