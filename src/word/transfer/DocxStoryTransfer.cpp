/*
 * Adapts the story copy and paste functions to the StoryTransfer interface: copy hands back a
 * CopiedStory as shared clipboard content, and paste accepts only content that is a CopiedStory.
 */
#include "word/transfer/DocxStoryTransfer.h"

#include <stdexcept>

#include "word/transfer/StoryCopy.h"
#include "word/transfer/StoryPaste.h"

namespace folioset::word {

namespace {

class DocxStoryTransfer final : public StoryTransfer {
  public:
    std::shared_ptr<const ClipboardContent> copy(const docx::Package& source,
                                                 const std::string& storyPart) override {
        return transfer::copyStory(source, storyPart);
    }

    void paste(docx::Package& target, const std::string& storyPart, pugi::xml_node at,
               const ClipboardContent& content) override {
        // Content of any other type is rejected with invalid_argument before pasteStory is called.
        const auto* story = dynamic_cast<const transfer::CopiedStory*>(&content);
        if (story == nullptr) {
            throw std::invalid_argument("the clipboard holds content of another backend");
        }
        transfer::pasteStory(target, storyPart, at, *story);
    }
};

} // namespace

std::shared_ptr<StoryTransfer> makeDocxStoryTransfer() {
    return std::make_shared<DocxStoryTransfer>();
}

} // namespace folioset::word
