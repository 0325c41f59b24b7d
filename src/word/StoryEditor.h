#pragma once

// Editing the first page's header or footer of one .docx package: the package, its first
// section, the story part being edited and the insertion point in it. The package is only read
// until an edit needs a part, and nothing is written before save.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "docx/Package.h"
#include "word/FirstSection.h"
#include "word/StoryEditing.h"
#include "word/StoryTransfer.h"

namespace folioset::word {

// The package and first section an editor works on. A save held for the next open of the same
// path hands them on, shared, to the editor of that open.
struct EditedDocument {
    std::shared_ptr<docx::Package> package;
    // Its changes are spliced into the main part only when the package is written, so the next
    // editor must go on from it rather than read the section again.
    std::shared_ptr<std::optional<FirstSection>> section;

    static EditedDocument open(const std::string& path);
};

class StoryEditor {
  public:
    explicit StoryEditor(EditedDocument document);

    const docx::Package& package() const { return package_; }
    const std::string& path() const { return package_.path(); }
    [[noreturn]] void fail(const std::string& reason) const;

    // One header and one footer for odd and even pages.
    void turnOffEvenAndOddHeaders();
    // The view type kept in the settings, and the one written at save.
    int storedViewType() const { return storedViewType_; }
    void setViewType(int type) { viewType_ = type; }

    // The first page's story of `kind`: the first-page one when the first section has a distinct
    // first page. The insertion point goes to its start.
    void enterStory(StoryKind kind);
    // Back to the main text, where nothing is edited.
    void leaveStory();
    bool inStory() const { return inStory_; }
    StoryKind storyKind() const { return storyKind_; }

    void selectWholeStory();
    void moveToStoryEnd();
    // UTF-8 typed text; CR LF, CR and LF each start a paragraph.
    void type(std::string_view text);
    // Deletes the selection, or the character before the insertion point.
    void deleteBackward();
    void clearFormatting();
    // The whole story's text after selectWholeStory (storyText), empty for an insertion point
    // and for a story the document lacks; reads without changing the package.
    std::string selectedText() const;
    // The whole story, with what it depends on; a story the document lacks is copied as the
    // empty story it would be (made in memory only).
    std::shared_ptr<const ClipboardContent> copyStory(StoryTransfer& transfer);
    // The content replaces an empty paragraph at the insertion point; text that is there
    // already stays before it. No content (an empty clipboard) inserts nothing.
    void pasteStory(StoryTransfer& transfer, const ClipboardContent* content);

    // Replaces the file at `path` whole, or leaves it untouched and raises.
    void save(const std::string& path);
    // Makes the changes a save writes, without writing; the document as a save would leave it.
    const EditedDocument& saveInMemory();

  private:
    enum class Where { StoryStart, StoryEnd, WholeStory, At };

    // Raises when the insertion point is in the main text.
    void requireStory() const;
    // The story part, made first when the document has none yet.
    const std::string& ensureStoryPart();
    // The story's root element for editing; empty when the story does not exist and `create`
    // is false.
    pugi::xml_node storyRoot(bool create);
    // The insertion point in `root`, adding the paragraph that a story ending in a table keeps.
    InsertionPoint resolve(pugi::xml_node root);

    EditedDocument document_;
    docx::Package& package_;
    int storedViewType_;
    int viewType_;
    std::optional<FirstSection>& section_;
    bool inStory_ = false;
    StoryKind storyKind_ = StoryKind::Header;
    std::string storyType_;
    std::optional<std::string> storyPart_;
    Where where_ = Where::StoryStart;
    InsertionPoint at_;
    // Stories deleted whole: at save, what they no longer name leaves the package.
    std::set<std::string> clearedStories_;
};

} // namespace folioset::word
