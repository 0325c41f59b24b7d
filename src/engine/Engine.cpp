#include "engine/Engine.h"

#include "word/office/MixedApplication.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::engine {

std::unique_ptr<word::ApplicationFactory> makeApplicationFactory() {
    return std::make_unique<word::office::MixedApplicationFactory>(word::makeDocxStoryTransfer());
}

} // namespace folioset::engine
