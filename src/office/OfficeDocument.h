#pragma once

// One document open in LibreOffice, with the automation members over its OfficeStory: page
// setup, window, pane, view and selection.

#include <memory>
#include <optional>
#include <string>

#include "docx/DurableReplace.h"
#include "office/HeldOfficeDocuments.h"
#include "office/OfficeSession.h"
#include "office/OfficeStory.h"
#include "word/Automation.h"
#include "word/DocxApplication.h"

namespace folioset::office {

class OfficeDocument;

// Refuses, with an Error on `path` naming the link, a document through which a file stored with
// `storeFilter` would take in the bytes of a file on disk.
void refuseOutsideLink(const uno::Reference<css::lang::XComponent>& document,
                       const std::string& path, std::string_view storeFilter);

// Stores `component` with `filter` over the file at `path` through the durable replace: whole or
// not at all, and only while the file is still the version `expected`, when given.
void storeDocument(OfficeSession& session, const uno::Reference<css::lang::XComponent>& component,
                   const std::string& filter, const std::string& path,
                   const std::optional<docx::FileIdentity>& expected);
// The first step of that alone: the stored document written beside `path`, not yet in its place
// (a SaveGroup puts it there).
docx::PendingReplace writeStoredDocument(OfficeSession& session,
                                         const uno::Reference<css::lang::XComponent>& component,
                                         const std::string& filter, const std::string& path,
                                         const std::optional<docx::FileIdentity>& expected);

// Loads the document at `path` into `session` and checks it as every edit needs it: a text
// document, in a format the office saves back, with no link to a file on disk that its store
// would take in. Raises Error naming the file otherwise, with nothing left open.
KeptOfficeDocument loadChecked(const std::shared_ptr<OfficeSession>& session,
                               const std::string& path);

class OfficeSelection final : public word::Selection {
  public:
    explicit OfficeSelection(OfficeDocument& document) : document_(document) {}

    void wholeStory() override;
    void copy() override;
    void typeBackspace() override;
    void clearFormatting() override;
    void paste() override;
    void endKey(int unit) override;
    void typeText(std::string_view text) override;
    std::string text() override;

  private:
    OfficeDocument& document_;
};

class OfficeDocument final : public word::Document,
                             public word::PageSetup,
                             public word::Window,
                             public word::Pane,
                             public word::View {
  public:
    // Loads the document into `session`, or continues from the one `held` kept for its path
    // (in the office that holds it); raises Error when the office cannot open it or cannot save
    // it back in its own format. A save to its own path while `held` holds it is kept there
    // instead of stored.
    OfficeDocument(std::shared_ptr<OfficeSession> session, word::SharedState& shared,
                   HeldOfficeDocuments& held, const std::string& path);
    // The office the document is open in.
    OfficeSession& session() const { return *session_; }
    ~OfficeDocument() override;

    word::PageSetup& pageSetup() override { return *this; }
    word::Window& activeWindow() override { return *this; }
    void setSaved(bool saved) override { saved_ = saved; }
    void saveAs(const std::string& path) override;

    void setOddAndEvenPagesHeaderFooter(bool on) override;

    word::View& view() override { return *this; }
    word::Pane& activePane() override { return *this; }
    word::Selection& selection() override { return selection_; }

    int type() const override { return viewType_; }
    void setType(int viewType) override;
    void setSeekView(int seekView) override;

  private:
    friend class OfficeSelection;

    // Runs `work` on the story the pane is in, raising when the pane is in the main text.
    void inStory(const std::function<void(OfficeStory&)>& work);
    [[noreturn]] void fail(const std::string& reason) const;

    std::shared_ptr<OfficeSession> session_;
    word::SharedState& shared_;
    HeldOfficeDocuments& held_;
    std::string path_;
    uno::Reference<css::lang::XComponent> component_;
    std::string filter_;
    std::optional<docx::FileIdentity> opened_;
    OfficeSelection selection_{*this};
    std::optional<OfficeStory> story_;
    int viewType_ = word::wdPrintView;
    bool saved_ = false;
};

} // namespace folioset::office
