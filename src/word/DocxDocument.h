#pragma once

// One document opened by the .docx word processor: its page setup, window, pane, view and
// selection are a thin layer of automation members over the document's StoryEditor.

#include <memory>
#include <string>

#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/StoryEditor.h"

namespace folioset::word {

class DocxSelection final : public Selection {
  public:
    DocxSelection(StoryEditor& editor, SharedState& shared) : editor_(editor), shared_(shared) {}

    void wholeStory() override { editor_.selectWholeStory(); }
    void copy() override;
    void typeBackspace() override { editor_.deleteBackward(); }
    void clearFormatting() override { editor_.clearFormatting(); }
    void paste() override;
    void endKey(int unit) override;
    void typeText(std::string_view text) override { editor_.type(text); }
    std::string text() override { return editor_.selectedText(); }

  private:
    // A story copied by the other engine, taken into this engine's clipboard content.
    void takeFromOtherEngine();

    StoryEditor& editor_;
    SharedState& shared_;
};

class DocxDocument final : public Document,
                           public PageSetup,
                           public Window,
                           public Pane,
                           public View {
  public:
    DocxDocument(const std::string& path, std::shared_ptr<SharedState> shared);

    // Document
    PageSetup& pageSetup() override { return *this; }
    Window& activeWindow() override { return *this; }
    void setSaved(bool saved) override { saved_ = saved; }
    void saveAs(const std::string& path) override;

    // PageSetup
    void setOddAndEvenPagesHeaderFooter(bool on) override;

    // Window and Pane
    View& view() override { return *this; }
    Pane& activePane() override { return *this; }
    Selection& selection() override { return selection_; }

    // View
    int type() const override { return viewType_; }
    void setType(int viewType) override;
    void setSeekView(int seekView) override;

    bool saved() const noexcept { return saved_; }

  private:
    StoryEditor editor_;
    std::shared_ptr<SharedState> shared_;
    DocxSelection selection_{editor_, *shared_};
    int viewType_;
    bool saved_ = false;
};

} // namespace folioset::word
