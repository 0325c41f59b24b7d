/*
 * Puts the top-level elements of a copied story in place of one paragraph of a target story part,
 * and brings over everything they point at. `pasteStory` first checks that the insertion point
 * belongs to the part's XML and reads the part's flavor. It then imports the copied parts,
 * relationships and definitions, and inserts copies of the blocks before `at`, adopting
 * namespaces. After removing `at`, it rewrites the copies' relationship ids and definition
 * references. Last, it renumbers the copies' ids against a snapshot taken before any import, so
 * the order of these steps matters.
 */
#include "word/transfer/StoryPaste.h"

#include <stdexcept>
#include <vector>

#include "docx/Package.h"
#include "word/transfer/DefinitionsImport.h"
#include "word/transfer/DiagramData.h"
#include "word/transfer/DocumentIds.h"
#include "word/transfer/NamespaceAdoption.h"
#include "word/transfer/PartImport.h"
#include "word/transfer/RelationshipRefs.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

void pasteStory(docx::Package& target, const std::string& storyPart, pugi::xml_node at,
                const CopiedStory& clip) {
    pugi::xml_document& doc = target.editXml(storyPart);
    // A null node, or one from another document, throws here before the target is changed in any
    // way.
    if (!at || at.root() != doc) {
        throw std::invalid_argument("the insertion point is not in the story part");
    }
    const pugi::xml_node root = doc.document_element();
    // The flavor is chosen from the root's namespace: the strict WordprocessingML URI gives
    // Strict, and any other URI gives Transitional. Every import below receives this flavor.
    const docx::Flavor flavor = docx::ns::wordMl.strict == docx::namespaceUri(root)
                                    ? docx::Flavor::Strict
                                    : docx::Flavor::Transitional;

    std::vector<pugi::xml_node> blocks;
    for (pugi::xml_node c : elementsOf(clip.story.root())) {
        blocks.push_back(c);
    }
    // With no element blocks, nothing is imported and `at` stays in the document.
    if (blocks.empty()) {
        return;
    }

    // Ids in use are noted before anything is pasted, so that pasted ids are checked against
    // the document and not against themselves.
    DocumentIds ids(target, storyPart);
    const std::vector<std::string> partNames = importParts(target, clip, flavor);
    const std::map<std::string, std::string> relIds =
        importLinks(target, storyPart, clip.story.links, partNames, flavor);
    // Entry `partNames[i]` is read as the target name of `clip.parts[i]`, so the two vectors are
    // taken to be index-aligned.
    for (std::size_t i = 0; i < clip.parts.size(); ++i) {
        if (clip.parts[i].namesStoryRelationships) {
            renameOwnerRelationshipIds(target.editXml(partNames[i]), relIds);
        }
    }
    const DefinitionMaps definitions = importDefinitions(target, clip, partNames, flavor);

    NamespaceAdoption adoption(clip.story.root(), root, flavor);
    pugi::xml_node parent = at.parent();
    std::vector<pugi::xml_node> pasted;
    for (pugi::xml_node block : blocks) {
        pugi::xml_node copy = parent.insert_copy_before(block, at);
        adoption.adopt(copy);
        pasted.push_back(copy);
    }
    adoption.finish();
    // `at` is removed only now, because it is the anchor that every copy was inserted before; this
    // also keeps the blocks in source order.
    parent.remove_child(at);

    for (pugi::xml_node copy : pasted) {
        forEachRelationshipId(copy, [&](pugi::xml_node element, pugi::xml_attribute a) {
            if (const auto found = relIds.find(a.value()); found != relIds.end()) {
                a.set_value(found->second.c_str());
            } else {
                // The source named a relationship it did not have; left as it was, the id
                // would reach whatever the target's part happens to call by that name.
                element.remove_attribute(a);
            }
        });
        rewriteDefinitionReferences(copy, definitions);
        // Renumbering runs last, after the references are rewritten, and checks against the ids
        // noted before the paste.
        ids.renumber(copy);
    }
}

} // namespace folioset::word::transfer
