#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace folioset::doclist {

inline constexpr char kPathSeparator = '/';

// Lets pending window events run during a long walk; left empty where nothing needs it.
using YieldToEvents = std::function<void()>;

// The names of one folder's matching files, indexed from 1 to UBound(); UBound() is 0 when
// nothing matched.
class NameList {
  public:
    NameList() = default;
    explicit NameList(std::vector<std::string> names) : names_(std::move(names)) {}

    int UBound() const { return static_cast<int>(names_.size()); }
    // `index` runs from 1 to UBound().
    const std::string& operator()(int index) const {
        return names_.at(static_cast<std::size_t>(index - 1));
    }

  private:
    std::vector<std::string> names_;
};

// A folder the walk could not search, and why: the path without a trailing separator and
// one sentence.
struct SkippedFolder {
    std::string path;
    std::string reason;

    bool operator==(const SkippedFolder&) const = default;
};
using SkippedFolders = std::vector<SkippedFolder>;

// The listings a subfolder walk made, kept for the file listings that follow it so that each
// folder is read once. Each is handed out once.
class FolderListings {
  public:
    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

  private:
    friend void CollectSubfolders(std::vector<std::string>&, bool, const YieldToEvents&,
                                  SkippedFolders*, FolderListings*);
    friend NameList ListFilesInFolder(const std::string&, const std::string&, SkippedFolders*,
                                      FolderListings*);
    struct Store;
    std::unique_ptr<Store> store_;
};

// Appends the subfolders of the collection's entries (folder paths ending with "/") in level
// order: all children, grouped by parent and each parent's in name order, then all
// grandchildren alike, and so on; with `recursive` false only the children. Hidden folders
// (name starting with ".") are never searched; a folder reached again through a symbolic link
// is not collected twice.
// Without `skipped`, a folder that cannot be listed, or an entry whose type cannot be read,
// ends the walk with folioset::Error, and `collection` is left as it was. With it, such a
// folder is noted there and the walk goes on without it (it stays in the collection, where
// the file listing passes it by); an entry that vanished while its folder was searched is
// passed over.
// An entry's type comes from the listing; only a symbolic link, or an entry whose type the
// file system does not give, is asked about. With `listings`, every folder listed is kept there.
void CollectSubfolders(std::vector<std::string>& collection, bool recursive,
                       const YieldToEvents& yieldToEvents = {}, SkippedFolders* skipped = nullptr,
                       FolderListings* listings = nullptr);

// The files (not folders) of `folder` whose names match the wildcard `pattern`, hidden files
// included, in name order (bytes of the names). Only regular files count: a special file or a
// broken symbolic link is not a document. When the folder cannot be listed: without `skipped`
// folioset::Error, with it the folder is noted there and the list is empty.
// With `listings`, a folder the walk listed is not read again.
NameList ListFilesInFolder(const std::string& folder, const std::string& pattern,
                           SkippedFolders* skipped = nullptr, FolderListings* listings = nullptr);

} // namespace folioset::doclist
