#include "docx/FileFormat.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/Error.h"
#include "docx/Ole2.h"

namespace folioset::docx {

namespace {

constexpr std::string_view ole2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view odfText = "application/vnd.oasis.opendocument.text";
constexpr std::string_view odfTemplate = "application/vnd.oasis.opendocument.text-template";

// The File Information Block at the start of a Word document's main stream.
constexpr std::uint16_t wordIdent = 0xA5EC;
// Word 97 writes 193; earlier versions (Word 6 101, Word 95 104) cannot be written back.
constexpr std::uint16_t firstWord97Fib = 0xC0;
constexpr std::uint16_t fibTemplate = 0x0001;
constexpr std::uint16_t fibEncrypted = 0x0100;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

void refuseUnwritableFormat(const std::string& path, const std::string& format) {
    throw Error(path, "this is a " + format +
                          ", which can be read but not saved back in its own format; open it in "
                          "a word processor and save it as Word 97-2003 (.doc) or .docx first");
}

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& format) {
    refuseUnwritableFormat(path, format);
}

FileFormat wordFormat(const std::string& path, int fd) {
    const std::vector<unsigned char> fib = ole2StreamHead(fd, "WordDocument", 12);
    if (fib.size() < 12 || le16(fib.data()) != wordIdent) {
        // Left to LibreOffice, which knows more variants of the header than this check does.
        return FileFormat::Word97;
    }
    const std::uint16_t nFib = le16(fib.data() + 2);
    const std::uint16_t flags = le16(fib.data() + 10);
    if (nFib < firstWord97Fib) {
        refuse(path, "Word 6.0/95 document");
    }
    if ((flags & fibEncrypted) != 0) {
        throw Error(path, "the document is protected by a password (encrypted); remove the "
                          "password in Word, save it, and try again");
    }
    return (flags & fibTemplate) != 0 ? FileFormat::Word97Template : FileFormat::Word97;
}

FileFormat ole2Format(const std::string& path, int fd) {
    const std::vector<std::string> names = ole2StreamNames(fd);
    const auto has = [&](std::string_view name) { return ole2HasStream(names, name); };
    if (has("WordDocument")) {
        return wordFormat(path, fd);
    }
    if (names.empty()) {
        // A directory this reader cannot follow: LibreOffice's reader is more lenient, and says
        // when the file is damaged.
        return FileFormat::Word97;
    }
    if (has("MatOST") || has("CONTENTS")) {
        refuse(path, "Microsoft Works document");
    }
    // Encrypted packages and everything else: the .docx reader says what they are.
    return FileFormat::OfficeOpenXml;
}

// An OpenDocument package stores its uncompressed "mimetype" entry first.
FileFormat zipFormat(std::string_view head) {
    constexpr std::string_view entry = "mimetype";
    if (head.size() < 30 + entry.size() || head.substr(30, entry.size()) != entry) {
        return FileFormat::OfficeOpenXml;
    }
    const std::string_view type = head.substr(30 + entry.size());
    if (type.starts_with(odfTemplate)) {
        return FileFormat::OpenDocumentTemplate;
    }
    if (type.starts_with(odfText)) {
        return FileFormat::OpenDocumentText;
    }
    return FileFormat::OfficeOpenXml;
}

} // namespace

FileFormat detectFileFormat(const std::string& path) {
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return FileFormat::OfficeOpenXml;
    }
    char buffer[128] = {};
    const ssize_t n = pread(fd.get(), buffer, sizeof buffer, 0);
    if (n <= 0) {
        return FileFormat::OfficeOpenXml;
    }
    const std::string_view head(buffer, static_cast<size_t>(n));
    if (head.starts_with("PK\x03\x04")) {
        return zipFormat(head);
    }
    if (head.starts_with(ole2Magic)) {
        return ole2Format(path, fd.get());
    }
    if (head.starts_with("{\\rtf")) {
        return FileFormat::Rtf;
    }
    if (head.starts_with("\xFFWPC")) {
        refuse(path, "WordPerfect document");
    }
    if (head.starts_with("\xDB\xA5") || head.starts_with("\x9B\xA5")) {
        refuse(path, "Word for Windows 2.0 or earlier document");
    }
    return FileFormat::OfficeOpenXml;
}

std::string formatName(FileFormat format) {
    switch (format) {
    case FileFormat::OfficeOpenXml:
        return "Word document (.docx)";
    case FileFormat::Word97:
        return "Word 97-2003 document";
    case FileFormat::Word97Template:
        return "Word 97-2003 template";
    case FileFormat::Rtf:
        return "RTF document";
    case FileFormat::OpenDocumentText:
        return "OpenDocument text";
    case FileFormat::OpenDocumentTemplate:
        return "OpenDocument text template";
    }
    return "document";
}

} // namespace folioset::docx
