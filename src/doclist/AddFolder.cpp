#include "doclist/AddFolder.h"

#include "core/Error.h"

#include <algorithm>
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

// A message box must stay on the screen, also for a walk of "/" past many closed folders.
constexpr std::size_t kFoldersNamed = 10;

// A collected folder as the walk names it: without its trailing separator, the root aside.
std::string folderPath(const std::string& entry) {
    return entry.size() > 1 ? entry.substr(0, entry.size() - 1) : entry;
}

bool isSkipped(const SkippedFolders& skipped, const std::string& folder) {
    return std::any_of(skipped.begin(), skipped.end(),
                       [&folder](const SkippedFolder& at) { return at.path == folder; });
}

} // namespace

SkippedFolders AddDocumentsInFolder(const std::string& folder, const std::string& extension,
                                    const AddDocument& AddDocumentToList,
                                    const YieldToEvents& yieldToEvents) {
    // An empty path would otherwise turn into the root and walk the whole file system.
    if (folder.empty()) {
        throw Error(folder, "no folder was given to search.");
    }
    SkippedFolders skipped;
    std::vector<std::string> collection{firstEntry(folder)};
    FolderListings listings;
    CollectSubfolders(collection, true, yieldToEvents, &skipped, &listings);
    // One closed or vanishing subfolder must not cost the documents of all the others, but a
    // chosen folder that cannot be searched leaves nothing to add. It is the first listed.
    if (!skipped.empty() && skipped.front().path == folderPath(collection.front())) {
        throw Error(skipped.front().path, skipped.front().reason);
    }
    const std::string pattern = "*." + extension;
    for (const std::string& entry : collection) {
        const std::string searched = entry.substr(0, entry.size() - 1);
        if (isSkipped(skipped, searched)) {
            continue;
        }
        const NameList names = ListFilesInFolder(searched, pattern, &skipped, &listings);
        for (int index = 1; index <= names.UBound(); ++index) {
            if (!names(index).starts_with('~')) {
                AddDocumentToList(searched + kPathSeparator + names(index));
            }
        }
    }
    return skipped;
}

SkippedFolders AddFolderDocuments(AddFolderWindow& window) {
    const std::string extension = window.InputBox(kExtensionPrompt, kDefaultExtension);
    if (extension.empty()) {
        return {};
    }
    const std::string folder = window.BrowseForFolder(kFolderPickerTitle);
    if (folder.empty()) {
        return {};
    }
    window.setMousePointer(kPointerHourglass);
    SkippedFolders skipped;
    try {
        skipped = AddDocumentsInFolder(
            folder, extension,
            [&window](const std::string& path) { window.AddDocumentToList(path); },
            [&window] { window.yieldToEvents(); });
    } catch (...) {
        // The window must not stay busy after a failed walk.
        window.setMousePointer(kPointerDefault);
        throw;
    }
    window.setMousePointer(kPointerDefault);
    return skipped;
}

std::string describeSkippedFolders(const SkippedFolders& skipped) {
    std::string text = skipped.size() == 1
                           ? "This folder could not be searched, so its documents were not added:"
                           : "These " + std::to_string(skipped.size()) +
                                 " folders could not be searched, so their documents were not "
                                 "added:";
    for (std::size_t i = 0; i < skipped.size() && i < kFoldersNamed; ++i) {
        text += "\n" + skipped[i].path + ": " + skipped[i].reason;
    }
    if (skipped.size() > kFoldersNamed) {
        const std::size_t more = skipped.size() - kFoldersNamed;
        text += "\nAnd " + std::to_string(more) + (more == 1 ? " more folder." : " more folders.");
    }
    text += "\nThe documents of every other folder were added.";
    return text;
}

} // namespace folioset::doclist
