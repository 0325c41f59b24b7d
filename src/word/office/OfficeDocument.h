#pragma once

// One document open in LibreOffice, with the automation members over its OfficeStory: page
// setup, window, pane, view and selection.

#include <memory>
#include <optional>
#include <string>

#include "docx/DurableReplace.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"
#include "word/office/OfficeSession.h"
#include "word/office/OfficeStory.h"

namespace folioset::word::office {

class OfficeDocument;

class OfficeSelection final : public Selection {
  public:
    explicit OfficeSelection(OfficeDocument& document) : document_(document) {}

    void wholeStory() override;
    void copy() override;
    void typeBackspace() override;
    void clearFormatting() override;
    void paste() override;
    void endKey(int unit) override;
    void typeText(std::string_view text) override;

  private:
    OfficeDocument& document_;
};

class OfficeDocument final : public Document,
                             public PageSetup,
                             public Window,
                             public Pane,
                             public View {
  public:
    // Loads the document; raises Error when the office cannot open it or cannot save it back
    // in its own format.
    OfficeDocument(OfficeSession& session, Clipboard& clipboard, const std::string& path);
    ~OfficeDocument() override;

    PageSetup& pageSetup() override { return *this; }
    Window& activeWindow() override { return *this; }
    void setSaved(bool saved) override { saved_ = saved; }
    void saveAs(const std::string& path) override;

    void setOddAndEvenPagesHeaderFooter(bool on) override;

    View& view() override { return *this; }
    Pane& activePane() override { return *this; }
    Selection& selection() override { return selection_; }

    int type() const override { return viewType_; }
    void setType(int viewType) override;
    void setSeekView(int seekView) override;

  private:
    friend class OfficeSelection;

    // Runs `work` on the story the pane is in, raising when the pane is in the main text.
    void inStory(const std::function<void(OfficeStory&)>& work);
    [[noreturn]] void fail(const std::string& reason) const;

    OfficeSession& session_;
    Clipboard& clipboard_;
    std::string path_;
    uno::Reference<css::lang::XComponent> component_;
    std::string filter_;
    std::optional<docx::FileIdentity> opened_;
    OfficeSelection selection_{*this};
    std::optional<OfficeStory> story_;
    int viewType_ = wdPrintView;
    bool saved_ = false;
};

} // namespace folioset::word::office
