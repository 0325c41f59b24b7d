/*
 * Walks WordprocessingML trees for the ids of style and numbering definitions, and indexes the
 * definitions of a styles or numbering root by id, for the copy that gathers what a story needs.
 */
#include "word/transfer/DefinitionRefs.h"

#include <array>
#include <utility>

#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

void forEachDefinitionRef(pugi::xml_node subtree,
                          const std::function<void(DefinitionKind, std::string_view id)>& visit) {
    static constexpr std::array<std::pair<std::string_view, DefinitionKind>, 11> refs{{
        {"pStyle", DefinitionKind::Style},
        {"rStyle", DefinitionKind::Style},
        {"tblStyle", DefinitionKind::Style},
        {"basedOn", DefinitionKind::Style},
        {"link", DefinitionKind::Style},
        {"next", DefinitionKind::Style},
        {"numStyleLink", DefinitionKind::Style},
        {"styleLink", DefinitionKind::Style},
        {"numId", DefinitionKind::Num},
        {"abstractNumId", DefinitionKind::AbstractNum},
        {"lvlPicBulletId", DefinitionKind::PictureBullet},
    }};
    forEachElement(subtree, [&](pugi::xml_node e) {
        const std::string_view local = docx::localName(e.name());
        // Each element matches at most one entry, and the lambda returns after the first match. A
        // matching element without w:val is skipped.
        for (const auto& [name, kind] : refs) {
            if (local == name && isW(e, name)) {
                if (const pugi::xml_attribute val = wAttribute(e, "val")) {
                    visit(kind, val.value());
                }
                return;
            }
        }
    });
}

std::map<std::string, pugi::xml_node, std::less<>>
indexChildren(pugi::xml_node root, std::string_view localName, std::string_view idAttribute) {
    std::map<std::string, pugi::xml_node, std::less<>> index;
    for (pugi::xml_node c : elementsOf(root)) {
        if (isW(c, localName)) {
            // emplace does not replace, so when two children share an id the first one in document
            // order is kept.
            index.emplace(wAttribute(c, idAttribute).value(), c);
        }
    }
    return index;
}

} // namespace folioset::word::transfer
