#pragma once

#include "core/Pointer.h"
#include "doclist/FolderWalk.h"

#include <functional>
#include <string>

namespace folioset::doclist {

inline constexpr const char* kExtensionPrompt = "Enter file extension to load:";
inline constexpr const char* kDefaultExtension = "doc";
inline constexpr const char* kFolderPickerTitle = "Please select folder to add:";

// Appends one path as a new last item of the document list.
using AddDocument = std::function<void(const std::string& path)>;

// What the folder button needs of the window. The window shows real dialogs and passes
// QCoreApplication::processEvents as the yield; tests put a scripted double in its place.
class AddFolderWindow {
  public:
    virtual ~AddFolderWindow() = default;

    // The modal text prompt under the application's title; empty when cancelled.
    virtual std::string InputBox(const std::string& prompt, const std::string& defaultAnswer) = 0;
    // The folder picker; empty when cancelled or when the choice has no file-system path.
    virtual std::string BrowseForFolder(const std::string& title) = 0;
    virtual void setMousePointer(int pointer) = 0;
    virtual void AddDocumentToList(const std::string& path) = 0;
    virtual void yieldToEvents() = 0;
};

// Adds the files of `folder` and of all its subfolders whose names match "*." + `extension`,
// except names beginning with "~" (the lock files of open documents): the folder's own files
// first, then level by level, each as folder + "/" + name. A folder given with a trailing
// "/" (the root "/" among them) gets no second one. The folder button and the command line's
// --folder both come here.
// A subfolder that cannot be searched (no permission, or gone while the walk ran) is passed by
// and returned, in the order met; everything else is added. When `folder` itself cannot be
// searched, folioset::Error.
SkippedFolders AddDocumentsInFolder(const std::string& folder, const std::string& extension,
                                    const AddDocument& AddDocumentToList,
                                    const YieldToEvents& yieldToEvents = {});

// The folder button's work: asks for the extension and the folder (either cancelled: nothing
// happens, the pointer is not touched), then adds the folder's documents under the hourglass
// and returns the subfolders passed by. The pointer goes back to default also when the walk
// fails; the error then goes on to the caller. Shows no message.
SkippedFolders AddFolderDocuments(AddFolderWindow& window);

// One message that names the skipped folders, each with its reason.
std::string describeSkippedFolders(const SkippedFolders& skipped);

} // namespace folioset::doclist
