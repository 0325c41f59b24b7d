/*
 * Decides before any edit whether a document can be written back in the format it was read in,
 * judged either by the format detected from the file's content or by the name of the import filter
 * LibreOffice used. A refusal raises Error naming the path and telling the user to save the file
 * as .doc or .docx first. For a filter, the user-facing format name comes from a small table, with
 * the raw filter name as the fallback.
 */
#include "office/SavedBack.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/Error.h"

namespace folioset::office {

namespace {

// The filters LibreOffice saves back in the format they read.
constexpr std::array<std::string_view, 5> kWritableFilters = {
    "MS Word 97", "MS Word 97 Vorlage", "Rich Text Format", "writer8", "writer8_template"};

// Every refused format shares this message; [[noreturn]] lets the switch cases that call it go
// without a return or break.
[[noreturn]] void refuseUnwritableFormat(const std::string& path, const std::string& format) {
    throw Error(path, "this is a " + format +
                          ", which can be read but not saved back in its own format; open it in "
                          "a word processor and save it as Word 97-2003 (.doc) or .docx first");
}

// What the user knows a format by, from the name of the filter that read it.
std::string formatOfFilter(const std::string& filter) {
    static const std::pair<std::string_view, std::string_view> names[] = {
        {"MS Word 95", "Word 95 document"},
        {"MS Word 95 Vorlage", "Word 95 template"},
        {"MS WinWord 6.0", "Word 6.0 document"},
        {"MS WinWord 5", "Word for Windows 5 document"},
        {"MS Word 2003 XML", "Word 2003 XML document"},
        {"MS Works", "Microsoft Works document"},
        {"WordPerfect", "WordPerfect document"},
        {"Text", "plain text file"},
    };
    for (const auto& [name, format] : names) {
        if (filter == name) {
            return std::string(format);
        }
    }
    // An unlisted filter, say "Foo", yields: document LibreOffice reads as "Foo".
    return "document LibreOffice reads as \"" + filter + "\"";
}

} // namespace

void refuseWhatCannotBeSavedBack(const std::string& path, docx::FileFormat format) {
    using docx::FileFormat;
    switch (format) {
    case FileFormat::Word2003Xml:
        // LibreOffice 7.4 reads it, but its Word 2003 XML export drops every header and footer.
        throw Error(path, "this is a Word 2003 XML document, whose headers and footers cannot be "
                          "saved back in its own format; open it in Word or LibreOffice and save "
                          "it as .docx or Word 97-2003 (.doc) first");
    case FileFormat::Word6Or95:
    case FileFormat::WordForWindows2:
    case FileFormat::Works:
    case FileFormat::WordPerfect:
        refuseUnwritableFormat(path, docx::formatName(format));
    // The formats listed here return without raising; a value outside every case also returns,
    // since the switch has no default.
    case FileFormat::OfficeOpenXml:
    case FileFormat::Word97:
    case FileFormat::Word97Template:
    case FileFormat::Rtf:
    case FileFormat::OpenDocumentText:
    case FileFormat::OpenDocumentTemplate:
        return;
    }
}

// An exact, case-sensitive match against the five names in kWritableFilters, so "MS Word 95" is
// not among them.
bool savesBackWhatItRead(const std::string& filter) {
    return std::find(kWritableFilters.begin(), kWritableFilters.end(), filter) !=
           kWritableFilters.end();
}

void refuseUnwritableFilter(const std::string& path, const std::string& filter) {
    refuseUnwritableFormat(path, formatOfFilter(filter));
}

} // namespace folioset::office
