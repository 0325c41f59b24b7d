#pragma once

#include <string>

#include <pugixml.hpp>

#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

// Puts the copied story in place of paragraph `at` of story part `storyPart` in `target`,
// adding the parts, relationships, styles, numbering and namespace declarations it needs and
// keeping the document's ids unique. A story that copied no blocks leaves `at` as it is.
void pasteStory(docx::Package& target, const std::string& storyPart, pugi::xml_node at,
                const CopiedStory& clip);

} // namespace folioset::word::transfer
