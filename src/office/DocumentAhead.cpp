#include "office/DocumentAhead.h"

#include "office/OfficeDocument.h"
#include "office/OfficeSession.h"

namespace folioset::office {

DocumentAhead::DocumentAhead()
    : slot_([](KeptOfficeDocument& loaded) { loaded.session->close(loaded.component); }) {}

void DocumentAhead::load(const std::string& path, const std::shared_ptr<OfficeSession>& session) {
    slot_.start(path, [path, session]() -> std::optional<KeptOfficeDocument> {
        std::optional<KeptOfficeDocument> loaded;
        // The office's time limit holds for the loading as for any document's work.
        session->beginDocument();
        try {
            loaded = loadChecked(session, path);
        } catch (...) {
            // Refused or failed: the run's own open of the document reports it.
        }
        session->endDocument();
        return loaded;
    });
}

} // namespace folioset::office
