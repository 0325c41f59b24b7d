#pragma once

// The word processor of a run: each document goes to the engine that edits its format, read
// from its content. Office Open XML packages are edited by the .docx engine; Word 97-2003
// documents and templates, RTF and OpenDocument text by LibreOffice Writer, one office for all
// the instances of a factory, started on first need and ended with the factory. Copy and paste
// work across the engines through the shared clipboard.

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "office/HeldOfficeDocuments.h"
#include "office/OfficeSettings.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/StoryTransfer.h"

namespace folioset::office {
class OfficeSession;
}

namespace folioset::engine {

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

    // Offices started so far and the time they took to answer.
    int officeStarts() const;
    std::chrono::duration<double> officeStartTime() const;
    // The running office's process, or -1.
    int officePid() const;

  private:
    std::shared_ptr<word::SharedState> shared_;
    word::DocxApplicationFactory docx_;
    office::OfficeSettings settings_;
    std::shared_ptr<office::OfficeSession> session_;
    std::set<std::string> held_;
    std::shared_ptr<office::HeldOfficeDocuments> officeHeld_;
};

} // namespace folioset::engine
