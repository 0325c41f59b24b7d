#pragma once

// What a document file is, read from its content and never from its name: an Office Open XML
// package, a Word 97-2003 document or template, RTF, or OpenDocument text. Formats
// that can be read but not written back in their own format are refused here, before any edit.

#include <string>

namespace folioset::docx {

enum class FileFormat {
    // A ZIP package that is not OpenDocument, and a file that cannot be read: the .docx reader
    // tells the user what is wrong with it.
    OfficeOpenXml,
    Word97,
    Word97Template,
    Rtf,
    OpenDocumentText,
    OpenDocumentTemplate,
};

// Raises Error naming the file for a Word 6/95 or earlier document, an encrypted Word
// 97-2003 document, Word 2003 XML, WordPerfect and Works, and for content that is none of the
// formats (text, HTML, PDF...), saying what it looks like. A file that cannot be read, an empty one
// and a damaged ZIP archive are left to the .docx reader, which says why.
FileFormat detectFileFormat(const std::string& path);

// Raises the Error for a document in `format` (e.g. "Word 95 document"), which can be read but
// not written back.
[[noreturn]] void refuseUnwritableFormat(const std::string& path, const std::string& format);

// True for the formats edited through LibreOffice.
inline bool editedThroughOffice(FileFormat format) {
    return format != FileFormat::OfficeOpenXml;
}

// "Word 97-2003 document", "RTF document" and so on.
std::string formatName(FileFormat format);

} // namespace folioset::docx
