#pragma once

// Which engine edits a document: chosen per document from the format its content shows, never
// from its name. Office Open XML packages go to the .docx engine; Word 97-2003, RTF and
// OpenDocument text to LibreOffice; what LibreOffice reads but cannot save back is refused.

#include <string>

#include "docx/FileFormat.h"

namespace folioset::engine {

// The format of the document at `path`, as the run will edit it; raises Error naming the file
// for a document no engine can edit and save back, saying why.
docx::FileFormat editableFormat(const std::string& path);

// True for the formats edited through LibreOffice.
bool editedThroughOffice(docx::FileFormat format);

} // namespace folioset::engine
