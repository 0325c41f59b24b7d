#pragma once

// The word processor of a run: each document goes to the engine that edits its format, read
// from its content. Office Open XML packages are edited by the .docx engine; Word 97-2003
// documents and templates, RTF and OpenDocument text by LibreOffice Writer, in the offices of
// the factory, started on first need and ended with the factory. With two offices (where the
// machine has the cores and the memory), the next document of the run is loaded in one while
// the current one is edited in the other, and in a run each office stores its document while
// the run goes on in the other. Copy and paste work across the engines through the shared
// clipboard.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "office/DocumentAhead.h"
#include "office/HeldOfficeDocuments.h"
#include "office/OfficeSettings.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/StoryTransfer.h"

namespace folioset::office {
class OfficeSession;
}

namespace folioset::engine {

// The offices of one factory. Only the run's thread changes `current`.
struct OfficeSessions {
    std::vector<std::shared_ptr<office::OfficeSession>> sessions;
    std::size_t current = 0;
    std::shared_ptr<office::OfficeSession> now() const { return sessions[current]; }
};

class MixedApplicationFactory : public word::ApplicationFactory {
  public:
    explicit MixedApplicationFactory(
        std::shared_ptr<word::StoryTransfer> transfer,
        office::OfficeSettings settings = office::OfficeSettings::fromEnvironment());
    ~MixedApplicationFactory() override;

    std::unique_ptr<word::Application> createApplication() override;
    // Saves of .docx documents are held by the .docx engine; those of office documents keep
    // the document open in the office until it is stored, once.
    void holdSaves(const std::string& path) override;
    void writeHeld(const std::string& path) override;
    void dropHeld(const std::string& path) override;
    // Starts loading the next office document in the office the current one does not use.
    void expectNext(const std::vector<std::string>& next) override;

    // Offices started so far and the time they took to answer.
    int officeStarts() const;
    std::chrono::duration<double> officeStartTime() const;
    // The process of the office the current document is in, or -1.
    int officePid() const;
    // How many offices this factory may run side by side: two on a machine with at least two
    // cores and 1 GiB of memory available (an office takes 265 to 450 MB), one otherwise.
    int officeCount() const;

  private:
    std::shared_ptr<word::SharedState> shared_;
    word::DocxApplicationFactory docx_;
    office::OfficeSettings settings_;
    // Declared before the offices, so that its thread, which may start one of them, outlives
    // them; the destructor drops what it loaded first.
    office::DocumentAhead ahead_;
    // The offices, and which one the current document uses; the other loads the next one.
    std::shared_ptr<OfficeSessions> sessions_;
    std::set<std::string> held_;
    std::shared_ptr<office::HeldOfficeDocuments> officeHeld_;
    // For the documents named by the last expectNext: whether the office edits each, none when
    // it is refused.
    std::map<std::string, std::optional<bool>> aheadEngines_;
};

} // namespace folioset::engine
