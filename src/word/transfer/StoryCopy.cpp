#include "word/transfer/StoryCopy.h"

#include "docx/Error.h"
#include "docx/Package.h"
#include "word/transfer/DefinitionsCopy.h"
#include "word/transfer/LinkCollector.h"

namespace folioset::word::transfer {

std::shared_ptr<const CopiedStory> copyStory(const docx::Package& source,
                                             const std::string& storyPart) {
    const std::optional<std::string> stored = source.findPart(storyPart);
    if (!stored) {
        throw Error(source.path(), "the header or footer part " + storyPart +
                                       " is missing from the document, so there is nothing "
                                       "to copy; repair the document in a word processor");
    }
    const pugi::xml_node root = source.xml(*stored).document_element();

    auto clip = std::make_shared<CopiedStory>();
    clip->flavor = docx::ns::wordMl.strict == docx::namespaceUri(root) ? docx::Flavor::Strict
                                                                       : docx::Flavor::Transitional;
    clip->story.xml.append_copy(root);

    LinkCollector links(source, *clip);
    clip->story.links = links.linksOf(*stored, clip->story.root());
    copyDefinitions(source, *clip, links);
    return clip;
}

} // namespace folioset::word::transfer
