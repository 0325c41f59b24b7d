#include "support/BadFiles.h"

#include "support/TestFiles.h"

#include <algorithm>
#include <iterator>

namespace folioset::testing {

const std::vector<BadFile>& badFiles() {
    static const std::vector<BadFile> table{
        {"made__legacy-doc-renamed.docx", "this is a Word 97-2003 document, not a .docx package"},
        {"made__no-content-types.docx", "no [Content_Types].xml"},
        {"made__plain-text.docx", "this is a plain text file"},
        {"made__rtf-renamed.docx", "this is an RTF document, not a .docx package"},
        {"made__spreadsheet-renamed.docx", "Excel workbook"},
        {"made__truncated-half.docx", "damaged or incomplete"},
        {"made__zero-byte.docx", "empty"},
        {"oxsdk__document with password.docx", "protected by a password"},
        {"pandoc__heading.rtf", "this is an RTF document, not a .docx package"},
        {"poi__HeaderFooterUnicode.doc", "this is a Word 97-2003 document, not a .docx package"},
        {"poi__MultipleBodyBug.docx", "more than one body", true},
        {"poi__bug53475-password-is-pass.docx", "protected by a password"},
        {"poi__clusterfuzz-testcase-minimized-POIXWPFFuzzer-5569740188549120.docx", "damaged"},
        {"poi__clusterfuzz-testcase-minimized-POIXWPFFuzzer-6733884933668864.docx",
         "word/theme/theme1.xml fails its checksum"},
        {"poi__cpansearch.perl.org_src_tobyink_acme-rundoc-0.001_word-lib_hello_world.docm",
         "this is a Word 97-2003 document, not a .docx package"},
        {"poi__protected_agile.docx", "protected by a password"},
        {"poi__stress025.docx", "no Word main document"},
        {"poi__truncated62886.docx", "damaged or incomplete"},
        {"tika__testWORD_truncated.docx", "damaged or incomplete"},
    };
    return table;
}

std::vector<BadFile> availableBadFiles() {
    std::vector<BadFile> rows;
    std::copy_if(badFiles().begin(), badFiles().end(), std::back_inserter(rows),
                 [](const BadFile& row) { return !documentPath("bad/" + row.name).empty(); });
    return rows;
}

std::vector<BadFile> availableBadPackages() {
    std::vector<BadFile> rows = availableBadFiles();
    std::erase_if(rows, [](const BadFile& row) { return row.packageOpens; });
    return rows;
}

} // namespace folioset::testing
