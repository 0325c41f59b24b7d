/*
 * Brings the styles and numbering that a copied story uses into a target package and reports how
 * their ids map. Selection walks the story's references, and those of each definition it takes, to
 * pick the copied styles whose name the target lacks and the numbering definitions they and the
 * story reach. addNumbering then copies that numbering under fresh ids, and addStyles copies the
 * styles under the ids Selection chose. Numbering goes in first because copied styles carry
 * w:numId references that need the numbering map, and both passes rewrite the references inside
 * their copies through rewriteDefinitionReferences.
 */
#include "word/transfer/DefinitionsImport.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "core/Ascii.h"
#include "docx/ContentTypes.h"
#include "docx/Package.h"
#include "word/transfer/DefinitionRefs.h"
#include "word/transfer/NamespaceAdoption.h"
#include "word/transfer/PartImport.h"
#include "word/transfer/RelationshipRefs.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

using Index = std::map<std::string, pugi::xml_node, std::less<>>;

// A style is known by its name; one without a name by its id.
std::string styleKey(pugi::xml_node style) {
    // Names are compared lowercased, so "Heading 1" and "heading 1" are one style; the id is used
    // only when w:name is missing or empty.
    const std::string_view name = childVal(style, "name");
    return core::asciiLowercase(name.empty() ? wAttribute(style, "styleId").value() : name);
}

// The styles or numbering part of `target`, created empty (root `rootName`) when it has none.
std::string ensurePart(docx::Package& target, std::string_view relationshipName,
                       std::string_view contentType, std::string_view rootName,
                       docx::Flavor flavor) {
    // A part the main document already relates to is reused as it is, whatever it holds.
    if (auto existing = target.mainDocumentRelated(relationshipName)) {
        return *existing;
    }
    const std::string& main = target.mainDocumentPart();
    // The new part sits beside the main document: for "word/document.xml" the folder is "word/",
    // giving "word/numbering.xml", or a unique name built from "word/numbering" when that one is
    // taken.
    const std::string folder = main.substr(0, main.rfind('/') + 1);
    std::string name = folder + std::string(relationshipName) + ".xml";
    if (target.hasPart(name)) {
        name = target.uniquePartName(folder + std::string(relationshipName), "xml");
    }
    pugi::xml_document& doc = target.addXmlPart(name);
    // The root element uses the w: prefix, declared here with the target flavor's WordprocessingML
    // URI.
    pugi::xml_node root = doc.append_child(("w:" + std::string(rootName)).c_str());
    root.append_attribute("xmlns:w").set_value(std::string(docx::ns::wordMl.uri(flavor)).c_str());
    // The main document's relationship is what makes the part reachable, and the override gives it
    // its content type; both are needed for a new part.
    target.relationships(main).add(docx::relationshipType(flavor, relationshipName), name);
    target.contentTypes().addOverride(name, contentType);
    return name;
}

// Only an attribute that is already present is changed; an element without it is left as it is.
void setW(pugi::xml_node element, std::string_view name, const std::string& value) {
    if (pugi::xml_attribute a = wAttribute(element, name)) {
        a.set_value(value.c_str());
    }
}

// The order the numbering part's children keep; -1 for anything else.
int numberingRank(pugi::xml_node node) {
    if (isW(node, "numPicBullet")) {
        return 0;
    }
    if (isW(node, "abstractNum")) {
        return 1;
    }
    if (isW(node, "num")) {
        return 2;
    }
    if (isW(node, "numIdMacAtCleanup")) {
        return 3;
    }
    return -1;
}

// The copy goes before the first child ranked above `rank`, so a copied w:abstractNum lands ahead
// of the first existing w:num; unranked children (-1) never stop the search, and with no
// higher-ranked child the copy goes last.
pugi::xml_node insertInOrder(pugi::xml_node root, pugi::xml_node copyOf, int rank) {
    for (pugi::xml_node c : elementsOf(root)) {
        if (numberingRank(c) > rank) {
            return root.insert_copy_before(copyOf, c);
        }
    }
    return root.append_copy(copyOf);
}

// Returns -1 when there is no such element; an id that is not a number counts as 0 through atoll.
// For abstractNumIds 0, 2 and 7 the result is 7.
long long largestId(pugi::xml_node root, std::string_view localName, std::string_view idName) {
    long long largest = -1;
    for (pugi::xml_node e : elementsOf(root)) {
        if (isW(e, localName)) {
            largest = std::max(largest, std::atoll(wAttribute(e, idName).value()));
        }
    }
    return largest;
}

// Decides which of the copied definitions the target needs: the styles the content reaches
// that the target has no style of the same name for (a matched style is the target's, chain
// and all), and the numbering that the content and those styles use.
class Selection {
  public:
    // Copied definitions are indexed by id; when the clip has no styles or no numbering, those
    // indexes stay empty and every lookup of that kind misses.
    Selection(const CopiedStory& clip, pugi::xml_node targetStyles) {
        if (!clip.styles.empty()) {
            styles_ = indexChildren(clip.styles.root(), "style", "styleId");
        }
        if (!clip.numbering.empty()) {
            nums_ = indexChildren(clip.numbering.root(), "num", "numId");
            abstracts_ = indexChildren(clip.numbering.root(), "abstractNum", "abstractNumId");
            bullets_ = indexChildren(clip.numbering.root(), "numPicBullet", "numPicBulletId");
        }
        // Target styles are indexed by name key to their id, and their ids are kept lowercased so
        // a fresh id can be checked against them case-insensitively.
        for (pugi::xml_node s : elementsOf(targetStyles)) {
            if (isW(s, "style")) {
                const std::string id = wAttribute(s, "styleId").value();
                targetByName_.emplace(styleKey(s), id);
                targetIds_.insert(core::asciiLowercase(id));
            }
        }
    }

    // Visits each style and numbering reference in `content`; want and wantStyle call run again on
    // every definition newly taken, so chains such as basedOn, link, next, or num to abstractNum
    // to numPicBullet are followed to their end.
    void run(pugi::xml_node content) {
        forEachDefinitionRef(content,
                             [&](DefinitionKind kind, std::string_view id) { want(kind, id); });
    }

    // Source style id to target style id, for matched and added styles alike; stylesToAdd and
    // numberingToAdd hold nodes of the clip's own trees.
    std::map<std::string, std::string> styleMap;
    std::set<pugi::xml_node> stylesToAdd;
    std::set<pugi::xml_node> numberingToAdd;

  private:
    void want(DefinitionKind kind, std::string_view id) {
        if (kind == DefinitionKind::Style) {
            wantStyle(id);
            return;
        }
        const Index& index = kind == DefinitionKind::Num           ? nums_
                             : kind == DefinitionKind::AbstractNum ? abstracts_
                                                                   : bullets_;
        // An id the clip does not hold is ignored; the set insertion lets each definition be
        // walked once, which also ends reference cycles.
        const auto found = index.find(id);
        if (found != index.end() && numberingToAdd.insert(found->second).second) {
            run(found->second);
        }
    }

    void wantStyle(std::string_view id) {
        const auto found = styles_.find(id);
        // A style already in styleMap has been handled; since the entry is made before run
        // recurses, this also ends basedOn or next cycles.
        if (found == styles_.end() || styleMap.count(found->first) != 0) {
            return;
        }
        const std::string key = styleKey(found->second);
        // A name the target has maps to the target's id and is not walked further: the target's
        // style and its own chain are used instead.
        if (const auto matched = targetByName_.find(key); matched != targetByName_.end()) {
            styleMap[found->first] = matched->second;
            return;
        }
        // The fresh id is the source id with a number added until the target has no such id,
        // ignoring case: source "Quote" where the target has "quote" and "Quote1" becomes
        // "Quote2". An empty source id starts from "Style".
        const std::string base = found->first.empty() ? "Style" : found->first;
        std::string fresh = base;
        for (int n = 1; targetIds_.count(core::asciiLowercase(fresh)) != 0; ++n) {
            fresh = base + std::to_string(n);
        }
        // Recording the new id and name key keeps later fresh ids from taking it and makes a later
        // copied style with the same name map here instead of being added again.
        targetIds_.insert(core::asciiLowercase(fresh));
        targetByName_.emplace(key, fresh);
        styleMap[found->first] = fresh;
        stylesToAdd.insert(found->second);
        run(found->second);
    }

    Index styles_;
    Index nums_;
    Index abstracts_;
    Index bullets_;
    std::map<std::string, std::string> targetByName_;
    std::set<std::string> targetIds_;
};

// Adds the selected numbering definitions under fresh ids; returns the w:numId map.
std::map<std::string, std::string> addNumbering(docx::Package& target, const CopiedStory& clip,
                                                const std::set<pugi::xml_node>& selected,
                                                const std::vector<std::string>& partNames,
                                                docx::Flavor flavor,
                                                const std::map<std::string, std::string>& styles) {
    // The numbering part is only made or opened once there is numbering to add.
    const std::string part =
        ensurePart(target, "numbering", docx::contentType::numbering, "numbering", flavor);
    pugi::xml_node root = target.editXml(part).document_element();
    // Relationship ids carried by the clip's numbering, mapped to the ids they get in the target
    // part.
    const std::map<std::string, std::string> relIds =
        importLinks(target, part, clip.numbering.links, partNames, flavor);

    // Each counter starts at the target's largest id and each copy takes the next one: with no
    // picture bullets the first copied one gets 0, and with abstractNumIds up to 4 the next is 5.
    long long bullet = largestId(root, "numPicBullet", "numPicBulletId");
    long long abstract = largestId(root, "abstractNum", "abstractNumId");
    // Lists are numbered from 1: w:numId 0 means "no numbering".
    long long num = std::max(largestId(root, "num", "numId"), 0LL);

    std::map<std::string, std::string> bullets;
    std::map<std::string, std::string> abstracts;
    std::map<std::string, std::string> nums;
    std::vector<pugi::xml_node> added;
    NamespaceAdoption adoption(clip.numbering.root(), root, flavor);
    // The clip's numbering is walked in its own order, so copies keep their relative order;
    // w:numIdMacAtCleanup (rank 3) and unranked children are not copied even when selected.
    for (pugi::xml_node c : elementsOf(clip.numbering.root())) {
        const int rank = numberingRank(c);
        if (selected.count(c) == 0 || rank < 0 || rank > 2) {
            continue;
        }
        pugi::xml_node copy = insertInOrder(root, c, rank);
        adoption.adopt(copy);
        added.push_back(copy);
        const char* idName = rank == 0 ? "numPicBulletId" : rank == 1 ? "abstractNumId" : "numId";
        auto& map = rank == 0 ? bullets : rank == 1 ? abstracts : nums;
        const std::string id = std::to_string(rank == 0   ? ++bullet
                                              : rank == 1 ? ++abstract
                                                          : ++num);
        // The old id is read from the copy before setW overwrites it.
        map[wAttribute(copy, idName).value()] = id;
        setW(copy, idName, id);
    }
    // finish runs once, after every copy has been adopted.
    adoption.finish();

    // References are rewritten only after the loop, when all three maps are complete, so a w:num
    // naming an abstractNum that comes later in the clip still gets its new id.
    for (pugi::xml_node copy : added) {
        forEachElement(copy, [&](pugi::xml_node e) {
            const bool isBullet = isW(e, "lvlPicBulletId");
            if (!isBullet && !isW(e, "abstractNumId")) {
                return;
            }
            pugi::xml_attribute val = wAttribute(e, "val");
            const auto& map = isBullet ? bullets : abstracts;
            // An id that is not in the map, because that definition was not copied, keeps its
            // value.
            if (const auto found = map.find(val.value()); val && found != map.end()) {
                val.set_value(found->second.c_str());
            }
        });
        // Relationship ids the import did not bring over are removed rather than left naming an
        // unrelated relationship of the target part.
        forEachRelationshipId(copy, [&](pugi::xml_node element, pugi::xml_attribute a) {
            if (const auto found = relIds.find(a.value()); found != relIds.end()) {
                a.set_value(found->second.c_str());
            } else {
                element.remove_attribute(a);
            }
        });
        // Style links inside the copied numbering take the target's style ids, and any w:numId
        // inside takes the new numbering ids.
        rewriteDefinitionReferences(copy, {styles, nums});
    }
    return nums;
}

void addStyles(docx::Package& target, const CopiedStory& clip,
               const std::set<pugi::xml_node>& selected, docx::Flavor flavor,
               const DefinitionMaps& maps) {
    // Like the numbering part, the styles part is made only when the target has none.
    const std::string part =
        ensurePart(target, "styles", docx::contentType::styles, "styles", flavor);
    pugi::xml_node root = target.editXml(part).document_element();
    NamespaceAdoption adoption(clip.styles.root(), root, flavor);
    // Selected styles are appended at the end of the target's styles, in the clip's order.
    for (pugi::xml_node s : elementsOf(clip.styles.root())) {
        if (selected.count(s) == 0) {
            continue;
        }
        const std::string id = wAttribute(s, "styleId").value();
        pugi::xml_node copy = root.append_copy(s);
        adoption.adopt(copy);
        // Each selected style got its styleMap entry, under its source id, when wantStyle took it.
        setW(copy, "styleId", maps.styles.at(id));
        // The target's defaults stay its defaults.
        if (pugi::xml_attribute d = wAttribute(copy, "default")) {
            copy.remove_attribute(d);
        }
        // basedOn, link and next now name target ids, whether matched or added, and w:numId takes
        // the new numbering ids.
        rewriteDefinitionReferences(copy, maps);
    }
    adoption.finish();
}

} // namespace

// Each element is first checked against the style-reference names and, on a match, handled only as
// one. A style id absent from maps keeps its value; a w:numId absent from maps.nums becomes "0",
// while "0" itself or a missing val is left alone. With nums {"3" -> "8"}, numId 3 becomes 8 and
// numId 5 becomes 0.
void rewriteDefinitionReferences(pugi::xml_node subtree, const DefinitionMaps& maps) {
    forEachElement(subtree, [&](pugi::xml_node e) {
        for (const char* name : {"pStyle", "rStyle", "tblStyle", "basedOn", "link", "next",
                                 "numStyleLink", "styleLink"}) {
            if (isW(e, name)) {
                pugi::xml_attribute val = wAttribute(e, "val");
                if (const auto found = maps.styles.find(val.value());
                    val && found != maps.styles.end()) {
                    val.set_value(found->second.c_str());
                }
                return;
            }
        }
        if (isW(e, "numId")) {
            pugi::xml_attribute val = wAttribute(e, "val");
            if (!val || std::string_view(val.value()) == "0") {
                return;
            }
            const auto found = maps.nums.find(val.value());
            val.set_value(found != maps.nums.end() ? found->second.c_str() : "0");
        }
    });
}

DefinitionMaps importDefinitions(docx::Package& target, const CopiedStory& clip,
                                 const std::vector<std::string>& partNames,
                                 docx::Flavor targetFlavor) {
    // Without a styles part in the target, Selection gets a null node and has no target styles to
    // match by name.
    const std::optional<std::string> stylesPart = target.stylesPart();
    Selection selection(clip,
                        stylesPart ? target.xml(*stylesPart).document_element() : pugi::xml_node());
    selection.run(clip.story.root());

    // maps.styles is filled before addNumbering, which rewrites style links inside the copied
    // numbering through it.
    DefinitionMaps maps;
    maps.styles = selection.styleMap;
    // Nothing is created or edited when nothing needs adding; maps.nums then stays empty.
    if (!selection.numberingToAdd.empty()) {
        maps.nums = addNumbering(target, clip, selection.numberingToAdd, partNames, targetFlavor,
                                 maps.styles);
    }
    if (!selection.stylesToAdd.empty()) {
        addStyles(target, clip, selection.stylesToAdd, targetFlavor, maps);
    }
    return maps;
}

} // namespace folioset::word::transfer
