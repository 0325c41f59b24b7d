/*
 * Collects into a CopiedStory the source parts that copied XML reaches through relationships,
 * together with the parts those parts relate to. The constructor marks the main document part and
 * the parts related to it under the listed type names as document-level, and collect never takes
 * those. linksOf gathers the distinct ids named in a fragment and passes each to follow. follow
 * turns one relationship into a CopiedLink, calling collect for an internal target. collect
 * appends a part to clip_.parts once, then follows every relationship of that part, so a part
 * reached twice keeps one index.
 */
#include "word/transfer/LinkCollector.h"

#include <set>

#include "docx/Package.h"
#include "docx/XmlPart.h"
#include "word/transfer/RelationshipRefs.h"

namespace folioset::word::transfer {

LinkCollector::LinkCollector(const docx::Package& source, CopiedStory& clip)
    : source_(source), clip_(clip) {
    const docx::Relationships& main = source.relationships(source.mainDocumentPart());
    // The main part counts as document-level too, so a relationship from copied content back to it
    // is dropped rather than copied.
    documentLevel_.insert(source.mainDocumentPart());
    for (const char* name : {"styles", "numbering", "settings", "fontTable", "webSettings", "theme",
                             "footnotes", "endnotes", "comments", "header", "footer"}) {
        for (const docx::Relationship& r : main.findByType(name)) {
            if (const auto part = main.resolve(r)) {
                documentLevel_.insert(*part);
            }
        }
    }
}

std::vector<CopiedLink> LinkCollector::linksOf(const std::string& ownerPart,
                                               pugi::xml_node fragment) {
    std::set<std::string> ids;
    // The set removes duplicate ids: two r:embed attributes naming the same rId give one link, and
    // links come out in id order.
    forEachRelationshipId(fragment,
                          [&](pugi::xml_node, pugi::xml_attribute a) { ids.insert(a.value()); });
    std::vector<CopiedLink> links;
    for (const std::string& id : ids) {
        if (auto link = follow(ownerPart, id)) {
            links.push_back(std::move(*link));
        }
    }
    return links;
}

std::optional<CopiedLink> LinkCollector::follow(const std::string& ownerPart,
                                                const std::string& id) {
    const docx::Relationships& rels = source_.relationships(ownerPart);
    const std::optional<docx::Relationship> r = rels.findById(id);
    if (!r) {
        return std::nullopt;
    }
    CopiedLink link;
    link.id = r->id;
    link.type = r->type;
    // An external relationship takes its target text as it is and collects no part.
    if (r->external) {
        link.external = true;
        link.externalTarget = r->target;
        return link;
    }
    const std::optional<std::string> target = rels.resolve(*r);
    if (!target) {
        return std::nullopt;
    }
    // collect returns nullopt for a document-level part, so a relationship to, say, the styles
    // part is left out of the links.
    const std::optional<std::size_t> index = collect(*target);
    if (!index) {
        return std::nullopt;
    }
    link.part = *index;
    return link;
}

std::optional<std::size_t> LinkCollector::collect(const std::string& partName) {
    const std::optional<std::string> stored = source_.findPart(partName);
    if (!stored || documentLevel_.count(*stored) != 0) {
        return std::nullopt;
    }
    if (const auto found = collected_.find(*stored); found != collected_.end()) {
        return found->second;
    }
    // The index is stored in collected_ before the part's own relationships are followed, so a
    // cycle (A relates to B, B back to A) returns A's index instead of recursing without end.
    const std::size_t index = clip_.parts.size();
    collected_[*stored] = index;
    CopiedPart part;
    part.sourceName = *stored;
    part.contentType = source_.contentTypes().typeOf(*stored);
    // True when the type comes from an extension Default rather than an Override for this name.
    part.typedByDefault = !source_.contentTypes().hasOverride(*stored);
    const std::string_view type = part.contentType;
    if (type.ends_with("+xml") || type.ends_with("/xml")) {
        part.bytes = source_.readBytes(*stored);
        // An XML part comes along only when it is one well-formed tree, like every part the
        // document is edited through.
        docx::XmlPart::parse(part.bytes, source_.path(), *stored);
    } else if (part.stored = source_.referencePart(*stored); !part.stored) {
        part.bytes = source_.readBytes(*stored);
    }
    clip_.parts.push_back(std::move(part));

    // The part's own XML keeps its ids, so every relationship it has comes along, named in
    // its XML or not (a chart's style and colour parts are not).
    std::vector<CopiedLink> links;
    for (const docx::Relationship& r : source_.relationships(*stored).list()) {
        if (auto link = follow(*stored, r.id)) {
            links.push_back(std::move(*link));
        }
    }
    // Assigned through the index rather than a reference kept from before the loop, because nested
    // collect calls push_back into clip_.parts and may reallocate it.
    clip_.parts[index].links = std::move(links);
    return index;
}

} // namespace folioset::word::transfer
