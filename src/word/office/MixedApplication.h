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

#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/StoryTransfer.h"
#include "word/office/HeldOfficeDocuments.h"
#include "word/office/OfficeSettings.h"

namespace folioset::word::office {

class OfficeSession;

class MixedApplicationFactory : public ApplicationFactory {
  public:
    explicit MixedApplicationFactory(std::shared_ptr<StoryTransfer> transfer,
                                     OfficeSettings settings = OfficeSettings::fromEnvironment());
    ~MixedApplicationFactory() override;

    std::unique_ptr<Application> createApplication() override;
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
    std::shared_ptr<Clipboard> clipboard_;
    DocxApplicationFactory docx_;
    OfficeSettings settings_;
    std::shared_ptr<OfficeSession> session_;
    std::set<std::string> held_;
    std::shared_ptr<HeldOfficeDocuments> officeHeld_;
};

} // namespace folioset::word::office
