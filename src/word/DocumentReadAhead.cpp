#include "word/DocumentReadAhead.h"

#include <sys/stat.h>

#include "docx/Package.h"

namespace folioset::word {

namespace {

// What the first steps of an edit read, read now: the package's directory and relationships,
// the settings (the view type) and the first section with its story references; and what the
// save reads first, the check of every part it copies as stored. The document is not changed.
EditedDocument readForEditing(const std::string& path) {
    EditedDocument document = EditedDocument::open(path);
    StoryEditor reader(document);
    reader.enterStory(StoryKind::Header);
    document.package->verifyStoredParts();
    return document;
}

bool stillTheVersionRead(const std::string& path, const docx::Package& package) {
    const std::optional<docx::FileIdentity> read = package.openedVersion();
    struct stat status {};
    return read && stat(path.c_str(), &status) == 0 && docx::identityOf(status) == *read;
}

} // namespace

void DocumentReadAhead::read(const std::string& path) {
    slot_.start(path, [path]() -> std::optional<EditedDocument> {
        try {
            return readForEditing(path);
        } catch (...) {
            // Refused or failed: the run's own open of the document reports it, in its turn.
            return std::nullopt;
        }
    });
}

std::optional<EditedDocument> DocumentReadAhead::take(const std::string& path) {
    std::optional<EditedDocument> document = slot_.take(path);
    if (document && !stillTheVersionRead(path, *document->package)) {
        document.reset();
    }
    return document;
}

} // namespace folioset::word
