#include "doclist/AddFolder.h"

#include "docx/Error.h"

#include <vector>

namespace folioset::doclist {

namespace {

// The chosen folder as the first entry of the collection, ending with exactly one separator:
// the root "/" stays as it is, where a separator added to it would double in every collected
// folder and added path.
std::string firstEntry(const std::string& folder) {
    std::string entry = folder;
    while (entry.size() > 1 && entry.back() == kPathSeparator) {
        entry.pop_back();
    }
    if (entry.back() != kPathSeparator) {
        entry += kPathSeparator;
    }
    return entry;
}

} // namespace

void AddDocumentsInFolder(const std::string& folder, const std::string& extension,
                          const AddDocument& AddDocumentToList,
                          const YieldToEvents& yieldToEvents) {
    // An empty path would otherwise turn into the root and walk the whole file system.
    if (folder.empty()) {
        throw Error(folder, "no folder was given to search.");
    }
    std::vector<std::string> collection{firstEntry(folder)};
    CollectSubfolders(collection, true, yieldToEvents);
    const std::string pattern = "*." + extension;
    for (const std::string& entry : collection) {
        const std::string searched = entry.substr(0, entry.size() - 1);
        const NameList names = ListFilesInFolder(searched, pattern);
        for (int index = 1; index <= names.UBound(); ++index) {
            if (!names(index).starts_with('~')) {
                AddDocumentToList(searched + kPathSeparator + names(index));
            }
        }
    }
}

void AddFolderDocuments(AddFolderWindow& window) {
    const std::string extension = window.InputBox(kExtensionPrompt, kDefaultExtension);
    if (extension.empty()) {
        return;
    }
    const std::string folder = window.BrowseForFolder(kFolderPickerTitle);
    if (folder.empty()) {
        return;
    }
    window.setMousePointer(AddFolderWindow::kPointerHourglass);
    try {
        AddDocumentsInFolder(
            folder, extension,
            [&window](const std::string& path) { window.AddDocumentToList(path); },
            [&window] { window.yieldToEvents(); });
    } catch (...) {
        // The window must not stay busy after a failed walk.
        window.setMousePointer(AddFolderWindow::kPointerDefault);
        throw;
    }
    window.setMousePointer(AddFolderWindow::kPointerDefault);
}

} // namespace folioset::doclist
