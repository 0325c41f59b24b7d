#pragma once

// What a document file is, read from its content and never from its name: an Office Open XML
// package, a Word 97-2003 document or template, RTF, OpenDocument text, or one of the older word
// processor formats. Which engine edits a format, and which formats no engine can write back, is
// decided above this layer (engine/EditedFormat.h); this is the one place that reads what a file
// is.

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
    // Read by LibreOffice, but not written back in their own format with their headers.
    Word6Or95,
    WordForWindows2,
    Works,
    WordPerfect,
    Word2003Xml,
};

// Raises Error naming the file for a document protected by a password, a compound file or an
// OpenDocument package that holds no text document (a workbook, a drawing), and content that is
// none of the formats (text, HTML, PDF...), saying what it looks like. A file that cannot be
// read, an empty one and a damaged ZIP archive are left to the .docx reader, which says why.
FileFormat detectFileFormat(const std::string& path);

// "Word 97-2003 document", "RTF document" and so on.
std::string formatName(FileFormat format);

// The name with its article: "a Word 97-2003 document", "an RTF document".
std::string formatWithArticle(FileFormat format);

} // namespace folioset::docx
