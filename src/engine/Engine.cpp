/*
 * Builds the factory that splits documents between the .docx engine and the office, handing it the
 * story transfer.
 */
#include "engine/Engine.h"

#include "engine/MixedApplication.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::engine {

std::unique_ptr<word::ApplicationFactory> makeApplicationFactory() {
    return std::make_unique<MixedApplicationFactory>(word::makeDocxStoryTransfer());
}

} // namespace folioset::engine
