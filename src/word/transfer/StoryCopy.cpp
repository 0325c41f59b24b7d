#include "word/transfer/StoryCopy.h"

#include <algorithm>

#include "core/Error.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "word/transfer/DefinitionsCopy.h"
#include "word/transfer/DiagramData.h"
#include "word/transfer/LinkCollector.h"

namespace folioset::word::transfer {

// Takes a snapshot of a header or footer part for pasting. It checks that the part exists and that
// its namespaces are sound, copies the root element into a new CopiedStory, and collects the
// relationships the XML names through a LinkCollector. It then scans diagram data parts for ids
// they name on the story part itself. Last it passes the clip and the same collector to
// copyDefinitions.
std::shared_ptr<const CopiedStory> copyStory(const docx::Package& source,
                                             const std::string& storyPart) {
    const std::optional<std::string> stored = source.findPart(storyPart);
    if (!stored) {
        throw Error(source.path(), "the header or footer part " + storyPart +
                                       " is missing from the document, so there is nothing "
                                       "to copy; repair the document in a word processor");
    }
    const pugi::xml_node root = source.xml(*stored).document_element();
    // Pasted as it stands, such a story would make the target unreadable as well.
    if (const std::string fault = docx::namespaceFault(root); !fault.empty()) {
        throw Error(source.path(), "the document is damaged: " + *stored +
                                       " is not well-formed XML (" + fault + ")");
    }

    auto clip = std::make_shared<CopiedStory>();
    // Strict only when the root element's namespace is WordprocessingML's Strict URI; any other
    // namespace gives Transitional.
    clip->flavor = docx::ns::wordMl.strict == docx::namespaceUri(root) ? docx::Flavor::Strict
                                                                       : docx::Flavor::Transitional;
    clip->story.xml.append_copy(root);

    LinkCollector links(source, *clip);
    clip->story.links = links.linksOf(*stored, clip->story.root());
    // Indexes, not iterators: following a relationship may add parts.
    for (std::size_t i = 0; i < clip->parts.size(); ++i) {
        // The loop rereads size(), so parts added while following ids are scanned too.
        if (!isDiagramData(clip->parts[i].contentType)) {
            continue;
        }
        for (const std::string& id : ownerRelationshipIds(clip->parts[i].bytes)) {
            // Set only when the part names at least one id; importParts then never replaces such a
            // part with an identical one already in the target.
            clip->parts[i].namesStoryRelationships = true;
            const bool known = std::any_of(clip->story.links.begin(), clip->story.links.end(),
                                           [&](const CopiedLink& l) { return l.id == id; });
            // An id the story XML already names is not added a second time.
            if (!known) {
                if (auto link = links.follow(*stored, id)) {
                    clip->story.links.push_back(std::move(*link));
                }
            }
        }
    }
    // Runs with the same collector, so any part it already collected keeps its index if it is
    // reached again through it.
    copyDefinitions(source, *clip, links);
    return clip;
}

} // namespace folioset::word::transfer
