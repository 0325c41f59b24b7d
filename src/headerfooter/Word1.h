#pragma once

#include "core/Error.h"
#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"
#include "headerfooter/StorySteps.h"
#include "headerfooter/WordOperations.h"
#include "word/Automation.h"

#include <functional>
#include <map>
#include <string>

namespace folioset::headerfooter {

// The operations carried out through the automation members, each on a new application
// instance of `factory`. A failing member ends the operation at once: the instance is dropped
// with nothing written, and the error reaches the caller.
class Word1 : public WordOperations {
  public:
    Word1(word::ApplicationFactory& factory, MessageBox& messageBox,
          const ProcessSource& processes = systemProcesses());
    // The process source is kept by reference, so a temporary one would dangle.
    Word1(word::ApplicationFactory&, MessageBox&, const ProcessSource&&) = delete;

    void CopyHeaderFromFile(const std::string& sourcePath) override;
    void CopyFooterFromFile(const std::string& sourcePath) override;
    void AppendToHeader(const std::string& path, const std::string& text) override;
    void ReplaceHeader(const std::string& path, const std::string& text) override;
    void PasteHeader(const std::string& path) override;
    void AppendToFooter(const std::string& path, const std::string& text) override;
    void ReplaceFooter(const std::string& path, const std::string& text) override;
    void PasteFooter(const std::string& path) override;

    void holdDocument(const std::string& path) override;
    void writeHeldDocument(const std::string& path) override;
    void dropHeldDocument(const std::string& path) override;
    void expectNextDocuments(const std::vector<std::string>& next) override;

    std::unique_ptr<SaveBatch> batchSaves(bool stopAtFailure) override;

    bool IsWordRunning() const noexcept;
    bool CheckWordOpen(const std::vector<std::string>& documents) override;

  private:
    void copyFromFile(const std::string& sourcePath, int seekView);
    void edit(const std::string& path, int seekView, const EditSteps& steps);
    // A paste of the last copied source, which the target's engine reads only now.
    void paste(const std::string& path, int seekView, const EditSteps& steps);

    word::ApplicationFactory& factory_;
    MessageBox& messageBox_;
    const ProcessSource& processes_;
    // The sources that failed in this run, with the reason: a later document that takes a side
    // from one fails at once with it, instead of reading (or waiting for) the source again.
    std::map<std::string, Error> failedSources_;
    std::string copiedSource_;
};

} // namespace folioset::headerfooter
