#pragma once

// What LibreOffice can save back in the format it read, with the document's headers and footers.
// A document in any other format is refused before any edit, so that nothing is ever written to
// it in a format its owner did not choose.

#include <string>

#include "docx/FileFormat.h"

namespace folioset::office {

// Raises Error naming the file for the formats read from a file's content that the office reads
// but cannot save back (Word 6.0/95 and earlier, Works, WordPerfect, Word 2003 XML).
void refuseWhatCannotBeSavedBack(const std::string& path, docx::FileFormat format);

// True for the import filters whose format the office saves back as it read it.
bool savesBackWhatItRead(const std::string& filter);

// Raises the Error for a document the office read with `filter` and cannot save back.
[[noreturn]] void refuseUnwritableFilter(const std::string& path, const std::string& filter);

} // namespace folioset::office
