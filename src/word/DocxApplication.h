#pragma once

// The word processor of the automation interface, carried out on .docx files themselves: each
// instance opens documents as packages, edits their header and footer stories and writes them
// back whole. Copy and paste go through a StoryTransfer and the factory's own clipboard, which
// every instance of one factory shares and which outlives them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "word/Automation.h"
#include "word/FirstSection.h"
#include "word/StoryEditor.h"
#include "word/StoryTransfer.h"

namespace folioset::word {

class DocumentReadAhead;

// Saves held for the next open of their path (ApplicationFactory::holdSaves).
struct HeldSaves {
    std::set<std::string> holding;
    std::map<std::string, EditedDocument> kept;
    // A held document read ahead of its turn, for its first open.
    std::map<std::string, EditedDocument> readAhead;
};

// Where the last copied story came from: the other engine pastes it from there.
struct CopiedFrom {
    std::string path;
    StoryKind kind = StoryKind::Header;
};

// What the instances of one factory share, across engines too.
struct SharedState {
    std::shared_ptr<StoryTransfer> transfer;
    // The copied story as the .docx engine holds it; null when it was copied by the other
    // engine and not asked for here yet.
    std::shared_ptr<const ClipboardContent> content;
    HeldSaves held;
    std::optional<CopiedFrom> copiedFrom;
    // Stores a document that only the other engine reads as a temporary .docx at the path
    // given; empty when there is no other engine.
    std::function<void(const std::string& source, const std::string& docxPath)> convertToDocx;
    // Read the run's next documents while the current one is edited, one each; made at
    // ApplicationFactory::expectNext, as many as it names.
    std::vector<std::shared_ptr<DocumentReadAhead>> readers;
};

class DocxApplicationFactory : public ApplicationFactory {
  public:
    // Without a transfer, Selection.Copy and Selection.Paste raise an Error.
    explicit DocxApplicationFactory(std::shared_ptr<StoryTransfer> transfer = nullptr);
    // Shares a clipboard with another engine.
    explicit DocxApplicationFactory(std::shared_ptr<SharedState> shared);

    std::unique_ptr<Application> createApplication() override;
    void holdSaves(const std::string& path) override;
    void writeHeld(const std::string& path) override;
    void dropHeld(const std::string& path) override;
    void expectNext(const std::vector<std::string>& next) override;

    // What the last Selection.Copy put on the clipboard; null before any.
    std::shared_ptr<const ClipboardContent> clipboardContent() const { return shared_->content; }

  private:
    std::shared_ptr<SharedState> shared_;
};

} // namespace folioset::word
