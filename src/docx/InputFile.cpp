/*
 * Opens a document path read-only for the ZIP reader, or raises Error naming the file with one
 * plain sentence saying why it cannot be used. The path is checked with stat and then by its first
 * bytes. Content without a ZIP local header goes to detectFileFormat to be named, and readFailure
 * words each errno.
 */
#include "docx/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/FileFormat.h"
#include "docx/SaveGroup.h"

namespace folioset::docx {

core::UniqueFd openZipPackageFile(const std::string& path) {
    if (path.empty()) {
        throw Error(path, "no file name was given");
    }
    // A document saved earlier in the run is read as saved, not as it was.
    settlePendingSave(path);
    // stat follows links, so a dangling link fails with ENOENT. errno is kept before lstat can
    // change it, and lstat tells that case apart from a missing file.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat link {};
        if (err == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            throw Error(path, "the file is a symbolic link to a file that does not exist");
        }
        throw Error(path, readFailure(err));
    }
    if (S_ISDIR(st.st_mode)) {
        throw Error(path, "this is a folder, not a document");
    }
    if (!S_ISREG(st.st_mode)) {
        throw Error(path, "this is not a regular file, so it cannot be a document");
    }
    core::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        throw Error(path, readFailure(errno));
    }
    // pread at offset 0 leaves the descriptor at the start for the ZIP reader. A file shorter than
    // eight bytes gives a shorter head, because n bounds the view.
    unsigned char magic[8] = {};
    const ssize_t n = pread(fd.get(), magic, sizeof magic, 0);
    if (n < 0) {
        throw Error(path, readFailure(errno));
    }
    const std::string_view head(reinterpret_cast<const char*>(magic), static_cast<size_t>(n));
    if (head.empty()) {
        throw Error(path, "the file is empty, so it is not a Word document");
    }
    if (head.starts_with("PK\x03\x04")) {
        return fd;
    }
    // Closed before the format check, which opens the file again.
    fd.reset();
    if (head.starts_with("PK\x05\x06")) {
        throw Error(path, "this is an empty ZIP archive, not a Word document");
    }
    if (head.starts_with("PK")) {
        throw Error(path, "the document is damaged: its ZIP structure is not valid");
    }
    // What else it is, is told by the one format check, which also refuses what no engine edits.
    const FileFormat format = detectFileFormat(path);
    // detectFileFormat raises on its own for what it refuses. OfficeOpenXml for a file with no ZIP
    // header is its answer for one it could not read, so the generic message follows.
    if (format != FileFormat::OfficeOpenXml) {
        throw Error(path, "this is " + formatWithArticle(format) + ", not a .docx package");
    }
    throw Error(path, "this is not a Word document (.docx): the file is not a ZIP package");
}

// ENOTDIR, a path part that is not a folder, reads as a missing file. Any errno not listed falls
// back to strerror's text in parentheses.
std::string readFailure(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return "the file cannot be read (permission denied); check its permissions";
    case ENOENT:
    case ENOTDIR:
        return "the file does not exist";
    case ENAMETOOLONG:
        return "the file name is too long";
    case ELOOP:
        return "the path has too many symbolic links";
    default:
        return std::string("the file cannot be read (") + std::strerror(err) + ")";
    }
}

} // namespace folioset::docx
