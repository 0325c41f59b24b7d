#pragma once

// The seam between the word layer's Selection.Copy / Selection.Paste and the code that carries
// a whole header or footer story, with everything it depends on, from one package to another.

#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace folioset::docx {
class Package;
}

namespace folioset::word {

// What a copied story is; only the StoryTransfer that made it knows its inside.
class ClipboardContent {
  public:
    virtual ~ClipboardContent() = default;
};

class StoryTransfer {
  public:
    virtual ~StoryTransfer() = default;

    // The whole story held by part `storyPart` of `source`, with the parts, styles and
    // numbering it refers to. `source` is not changed.
    virtual std::shared_ptr<const ClipboardContent> copy(const docx::Package& source,
                                                         const std::string& storyPart) = 0;

    // Puts `content` in place of the paragraph `at` (the insertion point, a w:p of story part
    // `storyPart` of `target`), adding to `target` whatever the content depends on.
    virtual void paste(docx::Package& target, const std::string& storyPart, pugi::xml_node at,
                       const ClipboardContent& content) = 0;
};

} // namespace folioset::word
