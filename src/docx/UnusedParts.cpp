/*
 * Tidies a package after a part's content changes. First the part's relationships whose ids no
 * attribute names are removed. The parts they reached are then judged breadth-first: a part that
 * no relationship left in the package reaches goes, with its Override and its relationships part,
 * and the targets of those relationships join the queue. dropRelationshipsOfType removes
 * relationships by type instead and prunes the same way. Each judgement scans every relationships
 * part in the package.
 */
#include "docx/UnusedParts.h"

#include <deque>
#include <set>
#include <string_view>

#include <pugixml.hpp>

#include "docx/Package.h"

namespace folioset::docx {

namespace {

constexpr std::string_view relsFolder = "_rels/";
constexpr std::string_view relsExtension = ".rels";

// The part whose relationships `relsPart` holds ("word/_rels/a.xml.rels" -> "word/a.xml",
// "_rels/.rels" -> ""); nullopt for anything that is not a relationships part.
std::optional<std::string> sourceOfRels(std::string_view relsPart) {
    // For "word/_rels/a.xml.rels" the last slash is at 10, so folder is "word/_rels/" and file is
    // "a.xml.rels". Stripping "_rels/" and ".rels" gives "word/a.xml". A name with no slash has an
    // empty folder, which fails the test below and yields nullopt.
    const auto slash = relsPart.rfind('/');
    const std::string_view file =
        slash == std::string_view::npos ? relsPart : relsPart.substr(slash + 1);
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : relsPart.substr(0, slash + 1);
    if (!folder.ends_with(relsFolder) || !file.ends_with(relsExtension)) {
        return std::nullopt;
    }
    return std::string(folder.substr(0, folder.size() - relsFolder.size())) +
           std::string(file.substr(0, file.size() - relsExtension.size()));
}

// Judged by content type alone: any type ending in "+xml" or "/xml" counts.
bool isXml(const Package& package, const std::string& part) {
    const std::string type = package.contentTypes().typeOf(part);
    return type.ends_with("+xml") || type.ends_with("/xml");
}

// Walks the given node and each following sibling, recursing into children, so a document element
// yields every attribute value in its tree. Only values are kept, so an id under any attribute
// name counts as named.
void collectAttributeValues(pugi::xml_node node, std::set<std::string, std::less<>>& values) {
    for (pugi::xml_node n = node; n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) {
            continue;
        }
        for (pugi::xml_attribute a : n.attributes()) {
            values.insert(a.value());
        }
        collectAttributeValues(n.first_child(), values);
    }
}

// True when a relationship anywhere in the package, other than those of a part already
// removed, still reaches `part`.
bool isReached(const Package& package, const std::string& part) {
    // A removed part's relationships part is removed with it, so its relationships no longer show
    // up in this scan.
    for (const std::string& name : package.partNames()) {
        const auto source = sourceOfRels(name);
        if (!source) {
            continue;
        }
        const Relationships& rels = package.relationships(*source);
        for (const Relationship& r : rels.list()) {
            if (r.external) {
                continue;
            }
            const auto target = rels.resolve(r);
            if (target && package.findPart(*target) == part) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace {

// Removes each candidate part that no relationship of the package reaches any more, with its
// Override and its own relationships, whose targets become candidates in turn.
void removeUnreached(Package& package, std::deque<std::string> candidates,
                     const std::string& keep) {
    std::set<std::string> removed;
    while (!candidates.empty()) {
        const std::string candidate = candidates.front();
        candidates.pop_front();
        // Skips the part being tidied, parts already removed or absent, and parts still reached. A
        // part queued twice is judged again each time it comes up.
        if (candidate == keep || removed.contains(candidate) || !package.hasPart(candidate) ||
            isReached(package, candidate)) {
            continue;
        }
        // The targets are queued before this part and its relationships part go. They are judged
        // only after that, so a target reached from here alone is then found unreached.
        const Relationships& own = package.relationships(candidate);
        for (const Relationship& r : own.list()) {
            if (const auto target = r.external ? std::nullopt : own.resolve(r)) {
                if (const auto stored = package.findPart(*target)) {
                    candidates.push_back(*stored);
                }
            }
        }
        // Removing the relationships part stops isReached from counting this part's relationships
        // as a source.
        if (const auto ownRels = package.findPart(relsPartFor(candidate))) {
            package.removePart(*ownRels);
        }
        package.contentTypes().removeOverride(candidate);
        package.removePart(candidate);
        removed.insert(candidate);
    }
}

// Removes relationship `r` of `rels` and returns the part it reached, if any.
std::optional<std::string> removeRelationship(const Package& package, Relationships& rels,
                                              const Relationship& r) {
    rels.remove(r.id);
    // External targets are not parts of the package, so they yield nothing to prune.
    if (const auto target = r.external ? std::nullopt : rels.resolve(r)) {
        return package.findPart(*target);
    }
    return std::nullopt;
}

} // namespace

void dropUnusedRelationships(Package& package, const std::string& part) {
    if (!package.hasPart(part)) {
        return;
    }
    Relationships& rels = package.relationships(part);
    // The vector is a copy, because relationships are removed from rels while the list is walked.
    const std::vector<Relationship> list = rels.list();
    if (list.empty()) {
        return;
    }
    std::set<std::string, std::less<>> named;
    // Ids named in the part and in each XML part it reaches directly count as used. A target equal
    // to the part itself is skipped, since it was already scanned, and so is a target with no
    // stored part.
    collectAttributeValues(package.xml(part).document_element(), named);
    for (const Relationship& r : list) {
        const auto target = r.external ? std::nullopt : rels.resolve(r);
        if (target && package.hasPart(*target) && *target != part && isXml(package, *target)) {
            collectAttributeValues(package.xml(*target).document_element(), named);
        }
    }
    std::deque<std::string> candidates;
    for (const Relationship& r : list) {
        // For example, when the XML names rId1 and rId3 and the relationships are rId1 to rId3,
        // only rId2 is removed and its target queued.
        if (named.contains(r.id)) {
            continue;
        }
        if (auto target = removeRelationship(package, rels, r)) {
            candidates.push_back(std::move(*target));
        }
    }
    // Passing the part itself as keep means a relationship pointing back at it never gets it
    // removed.
    removeUnreached(package, std::move(candidates), part);
}

void dropRelationshipsOfType(Package& package, const std::string& sourcePart,
                             std::string_view type) {
    Relationships& rels = package.relationships(sourcePart);
    std::deque<std::string> candidates;
    // Every relationship of the type goes, whether or not any attribute names it. The source part
    // is kept even when unreached.
    for (const Relationship& r : rels.findByType(type)) {
        if (auto target = removeRelationship(package, rels, r)) {
            candidates.push_back(std::move(*target));
        }
    }
    removeUnreached(package, std::move(candidates), sourcePart);
}

} // namespace folioset::docx
