#include "office/HeldOfficeDocuments.h"

#include "office/OfficeSession.h"

namespace folioset::office {

HeldOfficeDocuments::~HeldOfficeDocuments() {
    for (const auto& [path, document] : kept_) {
        document.session->close(document.component);
    }
}

void HeldOfficeDocuments::keep(const std::string& path, KeptOfficeDocument document) {
    release(path);
    holding_.insert(path);
    kept_.emplace(path, std::move(document));
}

std::optional<KeptOfficeDocument> HeldOfficeDocuments::take(const std::string& path) {
    const auto kept = kept_.find(path);
    if (kept == kept_.end()) {
        return std::nullopt;
    }
    KeptOfficeDocument document = std::move(kept->second);
    kept_.erase(kept);
    return document;
}

void HeldOfficeDocuments::release(const std::string& path) {
    holding_.erase(path);
    if (const std::optional<KeptOfficeDocument> document = take(path)) {
        document->session->close(document->component);
    }
}

} // namespace folioset::office
