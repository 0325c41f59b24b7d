#pragma once

#include "word/transfer/CopiedStory.h"

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

class LinkCollector;

// Copies into `clip` the styles that its story names (with their basedOn, link and next
// chains) and the numbering it uses (w:num, its w:abstractNum and picture bullets), including
// the styles and numbering those refer to in turn.
void copyDefinitions(const docx::Package& source, CopiedStory& clip, LinkCollector& links);

} // namespace folioset::word::transfer
