#include "docx/FileFormat.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/UniqueFd.h"
#include "docx/Ole2.h"
#include "docx/PackageMediaType.h"
#include "docx/SaveGroup.h"

namespace folioset::docx {

namespace {

constexpr std::string_view ole2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view odfText = "application/vnd.oasis.opendocument.text";
constexpr std::string_view odfTemplate = "application/vnd.oasis.opendocument.text-template";
constexpr std::string_view odfPrefix = "application/vnd.oasis.opendocument.";

// The File Information Block at the start of a Word document's main stream.
constexpr std::uint16_t wordIdent = 0xA5EC;
// Word 97 writes 193; earlier versions (Word 6 101, Word 95 104) cannot be written back.
constexpr std::uint16_t firstWord97Fib = 0xC0;
constexpr std::uint16_t fibTemplate = 0x0001;
constexpr std::uint16_t fibEncrypted = 0x0100;

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(le16(p)) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

constexpr std::string_view kEdited =
    "it edits Word documents (.docx, .docm, .dotx, .dotm), Word 97-2003 documents and templates "
    "(.doc, .dot), RTF and OpenDocument text (.odt, .ott)";

[[noreturn]] void refuseEncrypted(const std::string& path) {
    throw Error(path, "the document is protected by a password (encrypted); remove the "
                      "password in Word, save it, and try again");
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
        return FileFormat::Word6Or95;
    }
    if ((flags & fibEncrypted) != 0) {
        refuseEncrypted(path);
    }
    return (flags & fibTemplate) != 0 ? FileFormat::Word97Template : FileFormat::Word97;
}

FileFormat ole2Format(const std::string& path, int fd) {
    const std::vector<std::string> names = ole2StreamNames(fd);
    const auto has = [&](std::string_view name) { return ole2HasStream(names, name); };
    // An encrypted Office Open XML package; some writers also leave a "WordDocument" stream in it.
    if (has("EncryptedPackage") || has("EncryptionInfo")) {
        refuseEncrypted(path);
    }
    if (has("WordDocument")) {
        return wordFormat(path, fd);
    }
    if (names.empty()) {
        // A directory this reader cannot follow: LibreOffice's reader is more lenient, and says
        // when the file is damaged.
        return FileFormat::Word97;
    }
    if (has("MatOST") || has("CONTENTS")) {
        return FileFormat::Works;
    }
    if (has("Workbook") || has("Book")) {
        throw Error(path, "this is an Excel 97-2003 workbook, not a Word document");
    }
    throw Error(path,
                "this is an OLE2 compound file, not a Word document; " + std::string(kEdited));
}

FileFormat odfFormat(const std::string& path, std::string_view type) {
    if (type == odfText) {
        return FileFormat::OpenDocumentText;
    }
    if (type == odfTemplate) {
        return FileFormat::OpenDocumentTemplate;
    }
    if (type.starts_with(odfPrefix)) {
        throw Error(path, "this is an OpenDocument file of another kind (" + std::string(type) +
                              "), not a text document; only OpenDocument text (.odt, .ott) is "
                              "edited");
    }
    return FileFormat::OfficeOpenXml;
}

// An OpenDocument package should store its "mimetype" entry first and uncompressed, where the
// first bytes of the file show it; a .docx usually starts with [Content_Types].xml. Only a
// package that does neither has its ZIP directory read here.
FileFormat zipFormat(const std::string& path, int fd, std::string_view head) {
    constexpr size_t localHeader = 30;
    if (head.size() >= localHeader) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
        const size_t method = le16(bytes + 8);
        const size_t size = le32(bytes + 18);
        const size_t nameLength = le16(bytes + 26);
        const size_t data = localHeader + nameLength + le16(bytes + 28);
        const std::string_view name = head.substr(localHeader).substr(0, nameLength);
        if (name == "[Content_Types].xml") {
            return FileFormat::OfficeOpenXml;
        }
        if (name == "mimetype" && method == 0 && data + size <= head.size()) {
            return odfFormat(path, head.substr(data, size));
        }
    }
    const std::optional<std::string> type = packageMediaType(fd);
    return type ? odfFormat(path, *type) : FileFormat::OfficeOpenXml;
}

// Word 2003 XML names its program in a processing instruction before the root element.
bool wordXml(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) {
        head.remove_prefix(3);
    }
    return head.starts_with("<?xml") &&
           (head.find("progid=\"Word.Document\"") != std::string_view::npos ||
            head.find("schemas.microsoft.com/office/word/2003/wordml") != std::string_view::npos);
}

// What a file that is none of the formats looks like, as far as its first bytes tell.
std::string describeContent(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) {
        head.remove_prefix(3);
    }
    if (head.starts_with("%PDF")) {
        return "a PDF file";
    }
    const auto begins = [&](std::string_view prefix) {
        const auto start = head.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos || head.size() - start < prefix.size()) {
            return false;
        }
        return core::equalIgnoringAsciiCase(head.substr(start, prefix.size()), prefix);
    };
    if (begins("<!doctype html") || begins("<html")) {
        return "a web page (HTML)";
    }
    if (begins("<?xml")) {
        return "an XML file";
    }
    const bool text = std::all_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    });
    return text ? "a plain text file" : "a file in an unknown format";
}

} // namespace

FileFormat detectFileFormat(const std::string& path) {
    // A document saved earlier in the run is judged, and then opened, as saved.
    settlePendingSave(path);
    const core::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return FileFormat::OfficeOpenXml;
    }
    char buffer[512] = {};
    const ssize_t n = pread(fd.get(), buffer, sizeof buffer, 0);
    if (n <= 0) {
        return FileFormat::OfficeOpenXml;
    }
    const std::string_view head(buffer, static_cast<size_t>(n));
    if (head.starts_with("PK\x03\x04")) {
        return zipFormat(path, fd.get(), head);
    }
    if (head.starts_with(ole2Magic)) {
        return ole2Format(path, fd.get());
    }
    if (head.starts_with("{\\rtf")) {
        return FileFormat::Rtf;
    }
    if (head.starts_with("\xFFWPC")) {
        return FileFormat::WordPerfect;
    }
    if (head.starts_with("\xDB\xA5") || head.starts_with("\x9B\xA5")) {
        return FileFormat::WordForWindows2;
    }
    if (wordXml(head)) {
        return FileFormat::Word2003Xml;
    }
    if (head.starts_with("PK")) {
        // A damaged or empty ZIP archive: the .docx reader says which.
        return FileFormat::OfficeOpenXml;
    }
    throw Error(path, "this is " + describeContent(head) + ", not a document Folioset edits; " +
                          std::string(kEdited));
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
    case FileFormat::Word6Or95:
        return "Word 6.0/95 document";
    case FileFormat::WordForWindows2:
        return "Word for Windows 2.0 or earlier document";
    case FileFormat::Works:
        return "Microsoft Works document";
    case FileFormat::WordPerfect:
        return "WordPerfect document";
    case FileFormat::Word2003Xml:
        return "Word 2003 XML document";
    }
    return "document";
}

std::string formatWithArticle(FileFormat format) {
    const std::string name = formatName(format);
    const bool vowelSound = name.starts_with("RTF") || name.starts_with("Open");
    return (vowelSound ? "an " : "a ") + name;
}

} // namespace folioset::docx
