#include "doclist/FolderWalk.h"

#include "core/Error.h"
#include "doclist/Wildcard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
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

// One listing of one folder: the entries' names in byte order with the type the listing gives
// (DT_UNKNOWN where the file system gives none), and the folder kept open for asking about an
// entry whose type the listing does not settle.
class FolderListing {
  public:
    struct Entry {
        std::string name;
        unsigned char type = DT_UNKNOWN;
    };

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
                entries_.push_back({std::string(name), entry->d_type});
            }
        }
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        // A folder that may be listed but not entered gives its entries' types but no file
        // in it can be opened: its entries count as unreadable, as asking about them would say.
        if (faccessat(AT_FDCWD, folder_.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES) {
            enterable_ = false;
        }
    }

    // True when the folder was removed since it was listed.
    bool gone() const {
        struct stat st {};
        return fstat(dirfd(directory_.get()), &st) != 0 || st.st_nlink == 0;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& folder() const { return folder_; }

    // The folder as the file system knows it, whatever path reached it.
    std::optional<FolderIdentity> identity() const {
        struct stat st {};
        if (fstat(dirfd(directory_.get()), &st) != 0) {
            return std::nullopt;
        }
        return FolderIdentity{st.st_dev, st.st_ino};
    }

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
    // other failure ends the walk, unless there is `skipped` to note the folder in: then the
    // folder is noted and `folderSkipped` set, or, for an entry gone since the listing, the
    // entry is passed over.
    bool status(const std::string& name, struct stat& result, SkippedFolders* skipped,
                bool& folderSkipped) const {
        const int error = status(name, result);
        if (error <= 0) {
            return error == 0;
        }
        return unreadable(name, error, skipped, folderSkipped);
    }

    bool unreadable(const std::string& name, int error, SkippedFolders* skipped,
                    bool& folderSkipped) const {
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

    // Whether the entry has the file type `mode` (S_IFDIR, S_IFREG), a symbolic link followed.
    // Only a link, or an entry the listing gives no type for, is asked about.
    bool is(const Entry& entry, mode_t mode, SkippedFolders* skipped, bool& folderSkipped) const {
        if (!enterable_) {
            return unreadable(entry.name, EACCES, skipped, folderSkipped);
        }
        if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) {
            return static_cast<mode_t>(DTTOIF(entry.type)) == mode;
        }
        struct stat st {};
        return status(entry.name, st, skipped, folderSkipped) && (st.st_mode & S_IFMT) == mode;
    }

  private:
    std::string folder_;
    std::unique_ptr<DIR, DirectoryCloser> directory_;
    std::vector<Entry> entries_;
    bool enterable_ = true;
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
std::unique_ptr<FolderListing> listFolder(const std::string& folder, SkippedFolders* skipped) {
    try {
        return std::make_unique<FolderListing>(folder);
    } catch (const Error& error) {
        if (skipped == nullptr) {
            throw;
        }
        skipped->push_back({error.path(), error.reason()});
        return nullptr;
    }
}

// The subfolders of the listed folders, in order, as collection entries.
std::vector<std::string> subfoldersOf(const std::vector<const FolderListing*>& level,
                                      const YieldToEvents& yieldToEvents, SkippedFolders* skipped) {
    std::vector<std::string> found;
    for (const FolderListing* listing : level) {
        bool folderSkipped = false;
        for (const auto& entry : listing->entries()) {
            if (isHidden(entry.name)) {
                continue;
            }
            yieldIfWanted(yieldToEvents);
            if (listing->is(entry, S_IFDIR, skipped, folderSkipped)) {
                found.push_back(withTrailingSeparator(listing->folder()) + entry.name +
                                kPathSeparator);
            }
            if (folderSkipped) {
                break;
            }
        }
    }
    return found;
}

std::string listingKey(const std::string& folder) {
    return folder.empty() ? std::string(1, kPathSeparator) : withTrailingSeparator(folder);
}

} // namespace

// Each folder is listed once: the walk lists a folder to find its subfolders, and the file
// listing that follows takes the same listing instead of reading the folder again.
struct FolderListings::Store {
    std::map<std::string, std::unique_ptr<FolderListing>> byFolder;
};

FolderListings::FolderListings() : store_(std::make_unique<Store>()) {}
FolderListings::~FolderListings() = default;

void CollectSubfolders(std::vector<std::string>& collection, bool recursive,
                       const YieldToEvents& yieldToEvents, SkippedFolders* skipped,
                       FolderListings* listings) {
    std::vector<std::unique_ptr<FolderListing>> owned;
    std::vector<const FolderListing*> level;
    // The folders passed in count as searched, so that a link back up to one of them does not
    // send the walk round in a circle.
    std::set<FolderIdentity> searched;
    for (const std::string& entry : collection) {
        std::unique_ptr<FolderListing> listing = listFolder(entry, skipped);
        if (!listing) {
            continue;
        }
        yieldIfWanted(yieldToEvents);
        if (const auto identity = listing->identity()) {
            searched.insert(*identity);
        }
        level.push_back(listing.get());
        owned.push_back(std::move(listing));
    }
    std::vector<std::string> collected;
    for (;;) {
        std::vector<std::string> found = subfoldersOf(level, yieldToEvents, skipped);
        level.clear();
        if (found.empty()) {
            break;
        }
        if (!recursive) {
            for (std::string& folder : found) {
                struct stat status {};
                if (stat(folder.c_str(), &status) != 0) {
                    if (skipped == nullptr) {
                        throw Error(withoutTrailingSeparator(folder), entryReason(errno));
                    }
                    continue; // gone since the listing
                }
                if (searched.insert({status.st_dev, status.st_ino}).second) {
                    collected.push_back(std::move(folder));
                }
            }
            break;
        }
        // A folder reached again through a symbolic link is dropped where it comes again; one
        // that cannot be listed stays collected, and the file listing passes it by.
        for (std::string& folder : found) {
            std::unique_ptr<FolderListing> listing = listFolder(folder, skipped);
            if (listing) {
                yieldIfWanted(yieldToEvents);
                const auto identity = listing->identity();
                if (identity && !searched.insert(*identity).second) {
                    continue;
                }
                level.push_back(listing.get());
                owned.push_back(std::move(listing));
            }
            collected.push_back(std::move(folder));
        }
    }
    for (std::string& folder : collected) {
        yieldIfWanted(yieldToEvents);
        collection.push_back(std::move(folder));
    }
    if (listings != nullptr) {
        for (auto& listing : owned) {
            const std::string key = listingKey(listing->folder());
            listings->store_->byFolder[key] = std::move(listing);
        }
    }
}

NameList ListFilesInFolder(const std::string& folder, const std::string& pattern,
                           SkippedFolders* skipped, FolderListings* listings) {
    std::unique_ptr<FolderListing> listing;
    if (listings != nullptr) {
        auto& byFolder = listings->store_->byFolder;
        if (const auto it = byFolder.find(listingKey(folder)); it != byFolder.end()) {
            listing = std::move(it->second);
            byFolder.erase(it);
        }
        if (listing && listing->gone()) {
            if (skipped == nullptr) {
                failFolder(folder, ENOENT);
            }
            skipped->push_back({withoutTrailingSeparator(folder), folderReason(ENOENT)});
            return {};
        }
    }
    if (!listing) {
        listing = listFolder(withTrailingSeparator(folder), skipped);
        if (!listing) {
            return {};
        }
    }
    std::vector<std::string> names(kFirstRoom);
    std::size_t count = 0;
    bool folderSkipped = false;
    for (const auto& entry : listing->entries()) {
        if (!MatchesWildcard(pattern, entry.name)) {
            continue;
        }
        if (!listing->is(entry, S_IFREG, skipped, folderSkipped)) {
            if (folderSkipped) {
                return {};
            }
            continue;
        }
        ++count;
        if (count > names.size()) {
            names.resize(names.size() + kMoreRoom);
        }
        names[count - 1] = entry.name;
    }
    names.resize(count);
    names.shrink_to_fit();
    return NameList(std::move(names));
}

} // namespace folioset::doclist
