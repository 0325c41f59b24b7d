#include "engine/Engine.h"

#include "word/DocxApplication.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::engine {

std::unique_ptr<word::ApplicationFactory> makeApplicationFactory() {
    return std::make_unique<word::DocxApplicationFactory>(word::makeDocxStoryTransfer());
}

} // namespace folioset::engine
