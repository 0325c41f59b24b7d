#include "doclist/FolderWalk.h"

#include "doclist/Wildcard.h"
#include "docx/Error.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace folioset::doclist {

namespace {

constexpr std::size_t kFirstRoom = 100;
constexpr std::size_t kMoreRoom = 50;

// A folder as the file system knows it, whatever path reached it.
using FolderIdentity = std::pair<dev_t, ino_t>;

std::string withoutTrailingSeparator(const std::string& entry) {
    if (entry.size() > 1 && entry.back() == kPathSeparator) {
        return entry.substr(0, entry.size() - 1);
    }
    return entry;
}

std::string withTrailingSeparator(const std::string& folder) {
    if (!folder.empty() && folder.back() == kPathSeparator) {
        return folder;
    }
    return folder + kPathSeparator;
}

std::string folderReason(int error) {
    switch (error) {
    case ENOENT:
        return "this folder does not exist, or it was removed while it was searched.";
    case EACCES:
    case EPERM:
        return "permission to read this folder is denied.";
    case ENOTDIR:
        return "this is not a folder.";
    default:
        return std::string("this folder cannot be read (") + std::strerror(error) + ").";
    }
}

std::string entryReason(int error) {
    if (error == ENOENT) {
        return "this entry was removed while its folder was searched.";
    }
    return std::string("the type of this entry cannot be read (") + std::strerror(error) + ").";
}

[[noreturn]] void failFolder(const std::string& folder, int error) {
    throw Error(withoutTrailingSeparator(folder), folderReason(error));
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// One listing of one folder: the entries' names in byte order, and the folder kept open for
// asking about each entry.
class FolderListing {
  public:
    // `folder` may end with "/" or not.
    explicit FolderListing(const std::string& folder)
        : folder_(folder), directory_(opendir(folder.c_str())) {
        if (!directory_) {
            failFolder(folder_, errno);
        }
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(directory_.get());
            if (entry == nullptr) {
                if (errno != 0) {
                    failFolder(folder_, errno);
                }
                break;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names_.emplace_back(name);
            }
        }
        std::sort(names_.begin(), names_.end());
    }

    const std::vector<std::string>& names() const { return names_; }

    // The entry's type with a symbolic link followed: 0 when read, -1 for a link that leads
    // nowhere, otherwise the error number.
    int status(const std::string& name, struct stat& result) const {
        const int folder = dirfd(directory_.get());
        if (fstatat(folder, name.c_str(), &result, 0) == 0) {
            return 0;
        }
        const int error = errno;
        struct stat link {};
        if (fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
            return -1;
        }
        return error;
    }

    // The entry's type with a symbolic link followed; false for a link that leads nowhere. Any
    // other failure ends the walk.
    bool status(const std::string& name, struct stat& result, SkippedFolders* skipped,
                bool& folderSkipped) const {
        const int error = status(name, result);
        if (error <= 0) {
            return error == 0;
        }
        if (skipped == nullptr) {
            throw Error(withTrailingSeparator(folder_) + name, entryReason(error));
        }
        // Gone since the listing: nothing is missed. Any other failure leaves the folder
        // unsearched, and the user is told so.
        if (error != ENOENT) {
            skipped->push_back({withoutTrailingSeparator(folder_), folderReason(error)});
            folderSkipped = true;
        }
        return false;
    }

  private:
    std::string folder_;
    std::unique_ptr<DIR, DirectoryCloser> directory_;
    std::vector<std::string> names_;
};

bool isHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

void yieldIfWanted(const YieldToEvents& yieldToEvents) {
    if (yieldToEvents) {
        yieldToEvents();
    }
}

// The listing of `folder`, or none when it cannot be listed and is noted in `skipped`.
std::optional<FolderListing> listFolder(const std::string& folder, SkippedFolders* skipped) {
    try {
        return std::optional<FolderListing>(std::in_place, folder);
    } catch (const Error& error) {
        if (skipped == nullptr) {
            throw;
        }
        skipped->push_back({error.path(), error.reason()});
        return std::nullopt;
    }
}

void collectLevel(std::vector<std::string>& collection, bool recursive,
                  const YieldToEvents& yieldToEvents, std::set<FolderIdentity>& searched,
                  SkippedFolders* skipped) {
    std::vector<std::string> found;
    for (const std::string& entry : collection) {
        const std::optional<FolderListing> listing = listFolder(entry, skipped);
        if (!listing) {
            continue;
        }
        yieldIfWanted(yieldToEvents);
        bool folderSkipped = false;
        for (const std::string& name : listing->names()) {
            if (isHidden(name)) {
                continue;
            }
            yieldIfWanted(yieldToEvents);
            struct stat status {};
            if (listing->status(name, status, skipped, folderSkipped) && S_ISDIR(status.st_mode) &&
                searched.insert({status.st_dev, status.st_ino}).second) {
                found.push_back(withTrailingSeparator(entry) + name + kPathSeparator);
            }
            if (folderSkipped) {
                break;
            }
        }
    }
    if (!found.empty() && recursive) {
        collectLevel(found, true, yieldToEvents, searched, skipped);
    }
    for (std::string& folder : found) {
        yieldIfWanted(yieldToEvents);
        collection.push_back(std::move(folder));
    }
}

} // namespace

void CollectSubfolders(std::vector<std::string>& collection, bool recursive,
                       const YieldToEvents& yieldToEvents, SkippedFolders* skipped) {
    // The folders passed in count as searched, so that a link back up to one of them does not
    // send the walk round in a circle.
    std::set<FolderIdentity> searched;
    for (const std::string& entry : collection) {
        struct stat status {};
        if (stat(entry.c_str(), &status) == 0) {
            searched.insert({status.st_dev, status.st_ino});
        }
    }
    collectLevel(collection, recursive, yieldToEvents, searched, skipped);
}

NameList ListFilesInFolder(const std::string& folder, const std::string& pattern,
                           SkippedFolders* skipped) {
    const std::optional<FolderListing> listing = listFolder(withTrailingSeparator(folder), skipped);
    if (!listing) {
        return {};
    }
    std::vector<std::string> names(kFirstRoom);
    std::size_t count = 0;
    bool folderSkipped = false;
    for (const std::string& name : listing->names()) {
        if (!MatchesWildcard(pattern, name)) {
            continue;
        }
        struct stat status {};
        if (!listing->status(name, status, skipped, folderSkipped) || !S_ISREG(status.st_mode)) {
            if (folderSkipped) {
                return {};
            }
            continue;
        }
        ++count;
        if (count > names.size()) {
            names.resize(names.size() + kMoreRoom);
        }
        names[count - 1] = name;
    }
    names.resize(count);
    names.shrink_to_fit();
    return NameList(std::move(names));
}

} // namespace folioset::doclist
