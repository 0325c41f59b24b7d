#include "word/transfer/DefinitionsImport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>

#include "docx/ContentTypes.h"
#include "docx/Package.h"
#include "word/transfer/NamespaceAdoption.h"
#include "word/transfer/PartImport.h"
#include "word/transfer/RelationshipRefs.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::vector<pugi::xml_node> childrenNamed(pugi::xml_node root, std::string_view localName) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : elementsOf(root)) {
        if (isW(c, localName)) {
            out.push_back(c);
        }
    }
    return out;
}

// The styles or numbering part of `target`, created empty (root `rootName`) when it has none.
std::string ensurePart(docx::Package& target, std::string_view relationshipName,
                       std::string_view contentType, std::string_view rootName,
                       docx::Flavor flavor) {
    if (auto existing = target.mainDocumentRelated(relationshipName)) {
        return *existing;
    }
    const std::string& main = target.mainDocumentPart();
    const std::string folder = main.substr(0, main.rfind('/') + 1);
    std::string name = folder + std::string(relationshipName) + ".xml";
    if (target.hasPart(name)) {
        name = target.uniquePartName(folder + std::string(relationshipName), "xml");
    }
    pugi::xml_document& doc = target.addXmlPart(name);
    pugi::xml_node root = doc.append_child(("w:" + std::string(rootName)).c_str());
    root.append_attribute("xmlns:w").set_value(std::string(docx::ns::wordMl.uri(flavor)).c_str());
    target.relationships(main).add(docx::relationshipType(flavor, relationshipName), name);
    target.contentTypes().addOverride(name, contentType);
    return name;
}

void setW(pugi::xml_node element, std::string_view name, const std::string& value) {
    pugi::xml_attribute a = wAttribute(element, name);
    if (a) {
        a.set_value(value.c_str());
    }
}

// The order the numbering part's children must keep.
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

pugi::xml_node insertInOrder(pugi::xml_node root, pugi::xml_node copyOf, int rank) {
    for (pugi::xml_node c : elementsOf(root)) {
        if (numberingRank(c) > rank) {
            return root.insert_copy_before(copyOf, c);
        }
    }
    return root.append_copy(copyOf);
}

long long largestId(const std::vector<pugi::xml_node>& elements, std::string_view idName) {
    long long largest = -1;
    for (pugi::xml_node e : elements) {
        largest = std::max(largest, std::atoll(wAttribute(e, idName).value()));
    }
    return largest;
}

std::map<std::string, std::string> matchStyles(pugi::xml_node targetRoot,
                                               const std::vector<pugi::xml_node>& copied,
                                               std::vector<pugi::xml_node>& toAdd) {
    std::map<std::string, std::string> byName;
    std::set<std::string> ids;
    for (pugi::xml_node s : childrenNamed(targetRoot, "style")) {
        const std::string id = wAttribute(s, "styleId").value();
        const std::string_view name = childVal(s, "name");
        byName.emplace(lower(name.empty() ? id : name), id);
        ids.insert(lower(id));
    }
    std::map<std::string, std::string> map;
    for (pugi::xml_node s : copied) {
        const std::string id = wAttribute(s, "styleId").value();
        const std::string_view name = childVal(s, "name");
        const std::string key = lower(name.empty() ? id : name);
        if (const auto found = byName.find(key); found != byName.end()) {
            map[id] = found->second;
            continue;
        }
        const std::string base = id.empty() ? "Style" : id;
        std::string fresh = base;
        for (int n = 1; ids.count(lower(fresh)) != 0; ++n) {
            fresh = base + std::to_string(n);
        }
        ids.insert(lower(fresh));
        byName.emplace(key, fresh);
        map[id] = fresh;
        toAdd.push_back(s);
    }
    return map;
}

} // namespace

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
    DefinitionMaps maps;
    const std::vector<pugi::xml_node> styles = clip.styles.empty()
                                                   ? std::vector<pugi::xml_node>{}
                                                   : childrenNamed(clip.styles.root(), "style");
    std::vector<pugi::xml_node> stylesToAdd;
    pugi::xml_node stylesRoot;
    if (!styles.empty()) {
        const std::string part =
            ensurePart(target, "styles", docx::contentType::styles, "styles", targetFlavor);
        stylesRoot = target.editXml(part).document_element();
        maps.styles = matchStyles(stylesRoot, styles, stylesToAdd);
    }

    if (!clip.numbering.empty() && clip.numbering.root().first_child()) {
        const std::string part = ensurePart(target, "numbering", docx::contentType::numbering,
                                            "numbering", targetFlavor);
        pugi::xml_node root = target.editXml(part).document_element();
        const std::map<std::string, std::string> relIds =
            importLinks(target, part, clip.numbering.links, partNames, targetFlavor);

        long long nextBullet = largestId(childrenNamed(root, "numPicBullet"), "numPicBulletId");
        long long nextAbstract = largestId(childrenNamed(root, "abstractNum"), "abstractNumId");
        long long nextNum = largestId(childrenNamed(root, "num"), "numId");
        // Word numbers lists from 1; 0 means "no numbering".
        nextNum = std::max(nextNum, 0LL);

        NamespaceAdoption adoption(clip.numbering.root(), root, targetFlavor);
        std::map<std::string, std::string> bullets;
        std::map<std::string, std::string> abstracts;
        std::vector<pugi::xml_node> inserted;
        for (pugi::xml_node c : elementsOf(clip.numbering.root())) {
            const int rank = numberingRank(c);
            if (rank < 0 || rank > 2) {
                continue;
            }
            pugi::xml_node copy = insertInOrder(root, c, rank);
            adoption.adopt(copy);
            inserted.push_back(copy);
            if (rank == 0) {
                const std::string id = std::to_string(++nextBullet);
                bullets[wAttribute(copy, "numPicBulletId").value()] = id;
                setW(copy, "numPicBulletId", id);
            } else if (rank == 1) {
                const std::string id = std::to_string(++nextAbstract);
                abstracts[wAttribute(copy, "abstractNumId").value()] = id;
                setW(copy, "abstractNumId", id);
            } else {
                const std::string id = std::to_string(++nextNum);
                maps.nums[wAttribute(copy, "numId").value()] = id;
                setW(copy, "numId", id);
            }
        }
        adoption.finish();
        for (pugi::xml_node copy : inserted) {
            forEachElement(copy, [&](pugi::xml_node e) {
                const bool bullet = isW(e, "lvlPicBulletId");
                if (bullet || isW(e, "abstractNumId")) {
                    pugi::xml_attribute val = wAttribute(e, "val");
                    const auto& map = bullet ? bullets : abstracts;
                    if (const auto found = map.find(val.value()); val && found != map.end()) {
                        val.set_value(found->second.c_str());
                    }
                }
            });
            forEachRelationshipId(copy, [&](pugi::xml_node element, pugi::xml_attribute a) {
                if (const auto found = relIds.find(a.value()); found != relIds.end()) {
                    a.set_value(found->second.c_str());
                } else {
                    element.remove_attribute(a);
                }
            });
            rewriteDefinitionReferences(copy, maps);
        }
    }

    if (!stylesToAdd.empty()) {
        NamespaceAdoption adoption(clip.styles.root(), stylesRoot, targetFlavor);
        for (pugi::xml_node s : stylesToAdd) {
            pugi::xml_node copy = stylesRoot.append_copy(s);
            adoption.adopt(copy);
            setW(copy, "styleId", maps.styles[wAttribute(copy, "styleId").value()]);
            // The target's defaults stay its defaults.
            if (pugi::xml_attribute d = wAttribute(copy, "default")) {
                copy.remove_attribute(d);
            }
            rewriteDefinitionReferences(copy, maps);
        }
        adoption.finish();
    }
    return maps;
}

} // namespace folioset::word::transfer
