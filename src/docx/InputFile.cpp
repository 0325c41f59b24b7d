#include "docx/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/Ole2.h"
#include "docx/SaveGroup.h"

namespace folioset::docx {

namespace {

const std::string editableKinds = "only .docx, .docm, .dotx and .dotm documents can be edited";

[[noreturn]] void refuseOle2(const std::string& path, int fd) {
    const auto names = ole2StreamNames(fd);
    close(fd);
    const auto has = [&](std::string_view name) { return ole2HasStream(names, name); };
    if (has("EncryptedPackage") || has("EncryptionInfo")) {
        throw Error(path, "the document is protected by a password (encrypted); remove the "
                          "password in Word, save it, and try again");
    }
    if (has("WordDocument")) {
        throw Error(path, "this is a Word 97-2003 document (.doc); " + editableKinds +
                              ", so save it as .docx in Word first");
    }
    if (has("Workbook") || has("Book")) {
        throw Error(path, "this is an Excel 97-2003 workbook, not a Word document");
    }
    throw Error(path, "this is an OLE2 compound file, not a Word document; " + editableKinds);
}

} // namespace

int openZipPackageFile(const std::string& path) {
    if (path.empty()) {
        throw Error(path, "no file name was given");
    }
    // A document saved earlier in the run is read as saved, not as it was.
    settlePendingSave(path);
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
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw Error(path, readFailure(errno));
    }
    unsigned char magic[8] = {};
    const ssize_t n = pread(fd, magic, sizeof magic, 0);
    if (n < 0) {
        const int err = errno;
        close(fd);
        throw Error(path, readFailure(err));
    }
    const std::string_view head(reinterpret_cast<const char*>(magic), static_cast<size_t>(n));
    if (head.empty()) {
        close(fd);
        throw Error(path, "the file is empty, so it is not a Word document");
    }
    if (head.starts_with("PK\x03\x04")) {
        return fd;
    }
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        refuseOle2(path, fd);
    }
    close(fd);
    if (head.starts_with("{\\rtf")) {
        throw Error(path, "this is a Rich Text Format (RTF) file, not a .docx document; save it "
                          "as .docx in Word first");
    }
    if (head.starts_with("PK\x05\x06")) {
        throw Error(path, "this is an empty ZIP archive, not a Word document");
    }
    if (head.starts_with("PK")) {
        throw Error(path, "the document is damaged: its ZIP structure is not valid");
    }
    throw Error(path, "this is not a Word document (.docx): the file is not a ZIP package");
}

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
