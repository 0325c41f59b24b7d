/*
 * Carries out the header and footer operations of WordOperations on instances from factory_, and
 * answers the Word-is-open check from processes_ and messageBox_. A copy from a source comes
 * before the paste that uses it: copyFromFile records the source in copiedSource_, and paste then
 * edits the target with pasteSteps. Sources that failed are kept in failedSources_, so later
 * documents fail at once with the same error. Holding, writing and dropping saves is passed on to
 * the factory, and batchSaves wraps a docx::SaveGroup.
 */
#include "headerfooter/Word1.h"

#include "core/Error.h"
#include "docx/SaveGroup.h"
#include "headerfooter/OpenElsewhere.h"
#include "headerfooter/StorySteps.h"
#include "headerfooter/WordDetection.h"

#include <memory>

namespace folioset::headerfooter {

namespace {

// Every durable replace of the process joins the group while it is open, whichever engine
// saves.
class GroupedSaves final : public SaveBatch {
  public:
    explicit GroupedSaves(bool stopAtFailure) : group_(stopAtFailure) {}
    void document(int position) override { group_.document(position); }
    bool due() override { return group_.due(); }
    std::map<int, DocumentSaveFailure> commit() override { return asDocuments(group_.commit()); }
    void startCommit() override { group_.startCommit(); }
    bool commitEnded() override { return group_.commitEnded(); }
    std::map<int, DocumentSaveFailure> finishCommit() override {
        return asDocuments(group_.finishCommit());
    }

  private:
    static std::map<int, DocumentSaveFailure>
    asDocuments(const std::map<int, docx::SaveFailure>& saves) {
        // Positions pass through unchanged; only the error and the partly-saved flag are carried
        // over.
        std::map<int, DocumentSaveFailure> failures;
        for (const auto& [position, failure] : saves) {
            failures.try_emplace(position, DocumentSaveFailure{failure.error, failure.partlySaved});
        }
        return failures;
    }

    docx::SaveGroup group_;
};

} // namespace

Word1::Word1(word::ApplicationFactory& factory, MessageBox& messageBox,
             const ProcessSource& processes)
    : factory_(factory), messageBox_(messageBox), processes_(processes) {}

void Word1::copyFromFile(const std::string& sourcePath, int seekView) {
    if (sourcePath.empty()) {
        // Any seek view other than the header one is named footer in the message.
        const char* side = seekView == word::wdSeekCurrentPageHeader ? "header" : "footer";
        throw folioset::Error("",
                              std::string("no document was named to take the ") + side + " from");
    }
    // A source that failed before is rethrown with its stored error, without opening it again.
    if (const auto failed = failedSources_.find(sourcePath); failed != failedSources_.end()) {
        throw failed->second;
    }
    // Set before the copy is tried, so it names this source even when the copy throws.
    copiedSource_ = sourcePath;
    try {
        copyStory(factory_, sourcePath, seekView);
    } catch (const Error& error) {
        // Only an error that names the source itself is remembered; one blamed on another path is
        // rethrown without marking the source as failed.
        if (error.path() == sourcePath) {
            failedSources_.insert_or_assign(sourcePath, error);
        }
        throw;
    }
}

void Word1::paste(const std::string& path, int seekView, const EditSteps& steps) {
    try {
        edit(path, seekView, steps);
    } catch (const Error& error) {
        // Some engines read the source only when it is pasted.
        if (!copiedSource_.empty() && error.path() == copiedSource_ && error.path() != path) {
            failedSources_.insert_or_assign(copiedSource_, error);
        }
        throw;
    }
}

void Word1::edit(const std::string& path, int seekView, const EditSteps& steps) {
    OpenedDocument opened = openForEditing(factory_, path, seekView);
    word::Window& window = opened.document->activeWindow();
    steps(window.selection());
    // Before saving, the insertion point leaves the header or footer, and the view type kept by
    // openForEditing is put back.
    window.activePane().view().setSeekView(word::wdSeekMainDocument);
    window.view().setType(opened.keptViewType);
    opened.application->application().setDisplayAlerts(false);
    // Alerts are off, so saveAs over the opened path asks nothing; if any step throws, opened goes
    // out of scope before this save is reached.
    opened.application->activeDocument().saveAs(path);
    opened.application->quit();
}

void Word1::CopyHeaderFromFile(const std::string& sourcePath) {
    copyFromFile(sourcePath, word::wdSeekCurrentPageHeader);
}

void Word1::CopyFooterFromFile(const std::string& sourcePath) {
    copyFromFile(sourcePath, word::wdSeekCurrentPageFooter);
}

void Word1::AppendToHeader(const std::string& path, const std::string& text) {
    edit(path, word::wdSeekCurrentPageHeader, appendSteps(text));
}

void Word1::ReplaceHeader(const std::string& path, const std::string& text) {
    edit(path, word::wdSeekCurrentPageHeader, replaceSteps(text));
}

void Word1::PasteHeader(const std::string& path) {
    paste(path, word::wdSeekCurrentPageHeader, pasteSteps(word::wdSeekCurrentPageHeader));
}

void Word1::AppendToFooter(const std::string& path, const std::string& text) {
    edit(path, word::wdSeekCurrentPageFooter, appendSteps(text));
}

void Word1::ReplaceFooter(const std::string& path, const std::string& text) {
    edit(path, word::wdSeekCurrentPageFooter, replaceSteps(text));
}

void Word1::PasteFooter(const std::string& path) {
    paste(path, word::wdSeekCurrentPageFooter, pasteSteps(word::wdSeekCurrentPageFooter));
}

void Word1::holdDocument(const std::string& path) {
    factory_.holdSaves(path);
}

void Word1::expectNextDocuments(const std::vector<std::string>& next) {
    factory_.expectNext(next);
}

void Word1::writeHeldDocument(const std::string& path) {
    factory_.writeHeld(path);
}

void Word1::dropHeldDocument(const std::string& path) {
    factory_.dropHeld(path);
}

std::unique_ptr<SaveBatch> Word1::batchSaves(bool stopAtFailure) {
    return std::make_unique<GroupedSaves>(stopAtFailure);
}

bool Word1::IsWordRunning() const noexcept {
    return headerfooter::IsWordRunning(processes_);
}

bool Word1::CheckWordOpen(const std::vector<std::string>& documents) {
    // Returns true only when something was found and the user answered No; with nothing found, no
    // question is asked and the result is false.
    return headerfooter::CheckWordOpen(processes_, messageBox_, documentsOpenElsewhere(documents));
}

} // namespace folioset::headerfooter
