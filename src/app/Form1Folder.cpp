#include "app/Form1.h"

#include "core/Error.h"
#include "doclist/AddFolder.h"

#include <QCoreApplication>

#include <exception>

namespace folioset::app {

namespace {

// The folder button's view of the window: its prompt and folder picker, its pointer, its list,
// and the event loop, which runs while the walk yields.
class FolderButtonWindow : public doclist::AddFolderWindow {
  public:
    explicit FolderButtonWindow(Form1& form) : form_(form) {}

    std::string InputBox(const std::string& prompt, const std::string& defaultAnswer) override {
        return form_.dialogs().prompt(prompt, defaultAnswer);
    }
    std::string BrowseForFolder(const std::string& title) override {
        return form_.dialogs().browseForFolder(title);
    }
    void setMousePointer(int pointer) override {
        form_.setMousePointer(static_cast<MousePointerValue>(pointer));
    }
    void AddDocumentToList(const std::string& path) override { form_.AddDocumentToList(path); }
    void yieldToEvents() override { QCoreApplication::processEvents(); }

  private:
    Form1& form_;
};

} // namespace

// Subfolders that cannot be searched are passed by and named together once the walk is over;
// a chosen folder that cannot be searched at all is told on its own.
void Form1::Check6_Click() {
    FolderButtonWindow window(*this);
    try {
        const doclist::SkippedFolders skipped = doclist::AddFolderDocuments(window);
        if (!skipped.empty()) {
            dialogs_->message(doclist::describeSkippedFolders(skipped));
        }
    } catch (const std::exception& error) {
        dialogs_->message(error.what());
    }
}

} // namespace folioset::app
