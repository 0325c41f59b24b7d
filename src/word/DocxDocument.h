#pragma once

// One document opened by the .docx word processor, with its page setup, window, pane, view
// and selection. The package is only read until an edit needs a part, and nothing is written
// before saveAs.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "docx/Package.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/FirstSection.h"
#include "word/StoryEditing.h"

namespace folioset::word {

class DocxDocument;

class DocxSelection final : public Selection {
  public:
    explicit DocxSelection(DocxDocument& document) : document_(document) {}

    void wholeStory() override;
    void copy() override;
    void typeBackspace() override;
    void clearFormatting() override;
    void paste() override;
    void endKey(int unit) override;
    void typeText(std::string_view text) override;

    // Where the insertion point goes when the pane enters a story.
    void enterStory();

  private:
    enum class Where { StoryStart, StoryEnd, WholeStory, At };

    // The insertion point in `root`, adding the paragraph that a story ending in a table keeps.
    InsertionPoint resolve(pugi::xml_node root);

    DocxDocument& document_;
    Where where_ = Where::StoryStart;
    InsertionPoint at_;
};

class DocxDocument final : public Document,
                           public PageSetup,
                           public Window,
                           public Pane,
                           public View {
  public:
    DocxDocument(const std::string& path, std::shared_ptr<Clipboard> clipboard);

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
    friend class DocxSelection;

    // The story part the pane is in, raising when the pane is in the main text.
    const std::optional<std::string>& storyPart() const;
    // The story part, made first when the document has none yet.
    const std::string& ensureStoryPart();
    // The story's root element for editing; empty when the story does not exist and `create`
    // is false.
    pugi::xml_node storyRoot(bool create);
    Clipboard& clipboard() const { return *clipboard_; }
    [[noreturn]] void fail(const std::string& reason) const;

    docx::Package package_;
    std::shared_ptr<Clipboard> clipboard_;
    DocxSelection selection_{*this};
    int storedViewType_ = wdPrintView;
    int viewType_ = wdPrintView;
    int seekView_ = wdSeekMainDocument;
    bool saved_ = false;
    std::optional<FirstSection> section_;
    StoryKind storyKind_ = StoryKind::Header;
    std::string storyType_;
    std::optional<std::string> storyPart_;
    // Stories deleted whole: at save, what they no longer name leaves the package.
    std::set<std::string> clearedStories_;
};

} // namespace folioset::word
