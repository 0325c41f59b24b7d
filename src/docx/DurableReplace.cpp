#include "docx/DurableReplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "docx/Error.h"

namespace folioset::docx {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string writeFailure(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "the document could not be saved because the disk is full; free some space and "
               "try again";
    case EROFS:
        return "the document is on a read-only file system, so it cannot be saved";
    case EACCES:
    case EPERM:
        return "the document could not be saved (permission denied); check the permissions of "
               "the file and its folder";
    default:
        return std::string("the document could not be saved (") + std::strerror(err) + ")";
    }
}

// Follows a chain of symbolic links to the file that really gets replaced.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) {
            throw Error(path, writeFailure(errno));
        }
        target.resize(static_cast<size_t>(n));
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    throw Error(path, "the path has too many symbolic links");
}

std::string temporaryName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix.push_back(letters[random() % (sizeof letters - 1)]);
    }
    return folderOf(target) + "/." + baseName(target) + ".folioset-" + suffix + ".tmp";
}

void syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

void replaceFileDurably(const std::string& path,
                        const std::function<void(const std::string& tempPath)>& write) {
    if (path.empty()) {
        throw Error(path, "no file name was given to save to");
    }
    const std::string target = followLinks(path);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        throw Error(path, writeFailure(errno));
    }
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            throw Error(path, "this is a folder, not a document");
        }
        if (!S_ISREG(st.st_mode)) {
            throw Error(path, "this is not a regular file, so it cannot be saved as a document");
        }
        // Without a write bit the user marked the file read-only; that holds for root too.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            access(target.c_str(), W_OK) != 0) {
            throw Error(path, "the file is read-only; allow writing to it and try again");
        }
    }
    const std::string folder = folderOf(target);
    struct stat folderStat {};
    if (stat(folder.c_str(), &folderStat) != 0) {
        throw Error(path,
                    errno == ENOENT ? "the folder to save in does not exist" : writeFailure(errno));
    }
    if ((folderStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        access(folder.c_str(), W_OK) != 0) {
        throw Error(path, "the folder that holds the file is read-only, so the document cannot "
                          "be replaced; allow writing to the folder and try again");
    }

    const std::string temp = temporaryName(target);
    try {
        write(temp);
        const int fd = open(temp.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            throw Error(path, writeFailure(errno));
        }
        int err = 0;
        if (!exists) {
            // A new file gets the mode any program would give it.
            const mode_t mask = umask(0);
            umask(mask);
            if (fchmod(fd, 0666 & ~mask) != 0) {
                err = errno;
            }
        } else {
            // Root hands the file back to its owner; anyone else keeps at least the group.
            const bool owned = fchown(fd, st.st_uid, st.st_gid) == 0 ||
                               fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
            static_cast<void>(owned);
            if (fchmod(fd, st.st_mode & 07777) != 0) {
                err = errno;
            }
        }
        if (err == 0 && fsync(fd) != 0) {
            err = errno;
        }
        if (close(fd) != 0 && err == 0) {
            err = errno;
        }
        if (err != 0) {
            throw Error(path, writeFailure(err));
        }
        if (rename(temp.c_str(), target.c_str()) != 0) {
            throw Error(path, writeFailure(errno));
        }
    } catch (...) {
        unlink(temp.c_str());
        throw;
    }
    syncFolder(folder);
}

} // namespace folioset::docx
