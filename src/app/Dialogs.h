#pragma once

#include <string>
#include <vector>

namespace folioset::app {

inline constexpr const char* kApplicationTitle = "Folioset";

// What an open-file dialog is asked for. `filter` is pairs of a display name and a pattern, all
// separated by '|': "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*".
struct OpenFileRequest {
    std::string title;
    std::string filter;
    bool multiSelect = false;
};

// Every modal dialog the window shows, under the title "Folioset" and without an icon. The
// window shows real ones; tests put a double in its place that is told its answers beforehand.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A message with an OK button.
    virtual void message(const std::string& text) = 0;

    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;

    // A prompt with an editable default answer; empty when cancelled.
    virtual std::string prompt(const std::string& text, const std::string& defaultAnswer) = 0;

    // The chosen files as full paths, in the order the dialog gives them; none when cancelled.
    virtual std::vector<std::string> openFiles(const OpenFileRequest& request) = 0;

    // The chosen folder's path, or empty when cancelled.
    virtual std::string browseForFolder(const std::string& title) = 0;
};

} // namespace folioset::app
