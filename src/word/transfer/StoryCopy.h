#pragma once

#include <memory>
#include <string>

#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

// Takes the whole story of `storyPart` out of `source` with everything it depends on. Reads
// only; raises folioset::Error naming the source when the story cannot be read.
std::shared_ptr<const CopiedStory> copyStory(const docx::Package& source,
                                             const std::string& storyPart);

} // namespace folioset::word::transfer
