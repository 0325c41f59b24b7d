#pragma once

// Office documents whose save is held for the document's next edit
// (ApplicationFactory::holdSaves): the document stays open in the office after its first save,
// the next open of its path continues from it, and it is stored once, with both edits, or
// closed unstored. One load and one store per document: a second store of the office's own
// output is neither as fast nor always as faithful (RTF loses a first page's own header).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "docx/DurableReplace.h"
#include "office/Uno.h"

namespace folioset::office {

class OfficeSession;

struct KeptOfficeDocument {
    // The office the document is open in.
    std::shared_ptr<OfficeSession> session;
    uno::Reference<css::lang::XComponent> component;
    // The filter that read it, which stores it back.
    std::string filter;
    // The version of the file that was read, which only the store may replace.
    std::optional<docx::FileIdentity> opened;
};

class HeldOfficeDocuments {
  public:
    HeldOfficeDocuments() = default;
    // Closes what is still kept, unstored.
    ~HeldOfficeDocuments();
    HeldOfficeDocuments(const HeldOfficeDocuments&) = delete;
    HeldOfficeDocuments& operator=(const HeldOfficeDocuments&) = delete;

    void hold(const std::string& path) { holding_.insert(path); }
    bool holding(const std::string& path) const { return holding_.contains(path); }
    // Keeps the saved document for the next open of `path`.
    void keep(const std::string& path, KeptOfficeDocument document);
    // The kept document of `path`, which the caller now owns; none when nothing was saved.
    std::optional<KeptOfficeDocument> take(const std::string& path);
    // Stops holding `path` and closes its kept document unstored.
    void release(const std::string& path);

  private:
    std::set<std::string> holding_;
    std::map<std::string, KeptOfficeDocument> kept_;
};

} // namespace folioset::office
