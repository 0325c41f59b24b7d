#pragma once

#include <memory>

#include "word/StoryTransfer.h"

namespace folioset::word {

// The StoryTransfer of the .docx backend: copy() takes a header or footer story out of a
// package with the parts, styles and numbering it depends on, and paste() puts it into
// another package's story, adding what the target lacks.
std::shared_ptr<StoryTransfer> makeDocxStoryTransfer();

} // namespace folioset::word
