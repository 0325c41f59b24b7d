#pragma once

#include <functional>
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

// Appends the subfolders of the collection's entries (folder paths ending with "/") in level
// order: all children, grouped by parent and each parent's in name order, then all
// grandchildren alike, and so on; with `recursive` false only the children. Hidden folders
// (name starting with ".") are never searched; a folder reached again through a symbolic link
// is not collected twice. A folder that cannot be listed, or an entry whose type cannot be
// read, ends the walk with folioset::Error, and `collection` is left as it was.
void CollectSubfolders(std::vector<std::string>& collection, bool recursive,
                       const YieldToEvents& yieldToEvents = {});

// The files (not folders) of `folder` whose names match the wildcard `pattern`, hidden files
// included, in name order (bytes of the names). Only regular files count: a special file or a
// broken symbolic link is not a document. Throws folioset::Error when the folder cannot be
// listed.
NameList ListFilesInFolder(const std::string& folder, const std::string& pattern);

} // namespace folioset::doclist
