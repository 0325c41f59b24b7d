#pragma once

// The word processor of the automation interface, carried out on .docx files themselves: each
// instance opens documents as packages, edits their header and footer stories and writes them
// back whole. Copy and paste go through a StoryTransfer and the factory's own clipboard, which
// every instance of one factory shares and which outlives them.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "word/Automation.h"
#include "word/StoryEditor.h"
#include "word/StoryTransfer.h"

namespace folioset::word {

// Saves held for the next open of their path (ApplicationFactory::holdSaves).
struct HeldSaves {
    std::set<std::string> holding;
    std::map<std::string, EditedDocument> kept;
};

// What the instances of one factory share.
struct Clipboard {
    std::shared_ptr<StoryTransfer> transfer;
    std::shared_ptr<const ClipboardContent> content;
    HeldSaves held;
};

class DocxApplicationFactory : public ApplicationFactory {
  public:
    // Without a transfer, Selection.Copy and Selection.Paste raise an Error.
    explicit DocxApplicationFactory(std::shared_ptr<StoryTransfer> transfer = nullptr);

    std::unique_ptr<Application> createApplication() override;
    void holdSaves(const std::string& path) override;
    void writeHeld(const std::string& path) override;
    void dropHeld(const std::string& path) override;

    // What the last Selection.Copy put on the clipboard; null before any.
    std::shared_ptr<const ClipboardContent> clipboardContent() const { return clipboard_->content; }

  private:
    std::shared_ptr<Clipboard> clipboard_;
};

} // namespace folioset::word
