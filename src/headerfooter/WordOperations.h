#pragma once

#include "headerfooter/SaveBatch.h"

#include <memory>
#include <string>
#include <vector>

namespace folioset::headerfooter {

// The header and footer operations that the Apply run calls. Each document operation is one
// complete open-edit-save-quit cycle and raises folioset::Error when it cannot finish; a copy
// is always followed by the paste of the same kind.
class WordOperations {
  public:
    virtual ~WordOperations() = default;

    virtual void CopyHeaderFromFile(const std::string& sourcePath) = 0;
    virtual void CopyFooterFromFile(const std::string& sourcePath) = 0;
    virtual void AppendToHeader(const std::string& path, const std::string& text) = 0;
    virtual void ReplaceHeader(const std::string& path, const std::string& text) = 0;
    virtual void PasteHeader(const std::string& path) = 0;
    virtual void AppendToFooter(const std::string& path, const std::string& text) = 0;
    virtual void ReplaceFooter(const std::string& path, const std::string& text) = 0;
    virtual void PasteFooter(const std::string& path) = 0;

    // Both sides of one document written at once: after holdDocument(path), the operations on
    // `path` keep their saves in the word processor, each continuing from the last;
    // writeHeldDocument writes the result (raising when it cannot) and dropHeldDocument
    // forgets it. Without support for this, every operation writes its own save.
    virtual void holdDocument(const std::string& /*path*/) {}
    virtual void writeHeldDocument(const std::string& /*path*/) {}
    virtual void dropHeldDocument(const std::string& /*path*/) {}
    // The documents after the current one (ApplicationFactory::expectNext).
    virtual void expectNextDocuments(const std::vector<std::string>& /*next*/) {}

    // A batch that the saves of the following documents join, each one durable only once the
    // batch commits; with `stopAtFailure`, a failed save drops those after it. Null when every
    // save is durable when its operation returns.
    virtual std::unique_ptr<SaveBatch> batchSaves(bool /*stopAtFailure*/) { return nullptr; }

    // True when a word processor is running, or one of `documents` is open in another editor,
    // and the user chose not to proceed.
    virtual bool CheckWordOpen(const std::vector<std::string>& documents) = 0;
};

} // namespace folioset::headerfooter
