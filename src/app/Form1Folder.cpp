#include "app/Form1.h"

#include "doclist/AddFolder.h"
#include "docx/Error.h"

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

// A folder that cannot be searched ends the walk; the user is told which and why, and the
// paths found before it stay listed.
void Form1::Check6_Click() {
    FolderButtonWindow window(*this);
    try {
        doclist::AddFolderDocuments(window);
    } catch (const std::exception& error) {
        dialogs_->message(error.what());
    }
}

} // namespace folioset::app
