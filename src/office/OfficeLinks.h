#pragma once

// Links from a document open in LibreOffice to files outside it whose bytes the office would
// write into a file it stores. A user who edits headers and footers expects the documents to
// carry nothing new but the edit; a picture or object taken in from the user's disk could
// carry anything that file holds.

#include <string>
#include <string_view>

#include "office/Uno.h"

namespace folioset::office {

// Names the first link in `document` through which a file stored with the office filter
// `storeFilter` would take in the bytes of an outside file, as in
// `the picture linked to "/some/path/secret.png"`, or returns "" when there is none.
//
// `storeFilter` is the filter of the file the document's content ends up in: the document's own
// for a document saved in place, the target's for a story copied from a source into an office
// target, "MS Word 2007 XML" for a source converted for a .docx target. A filter not known here
// is taken to store every link it meets as the linked file's bytes.
//
// An INCLUDEPICTURE field of a document read as RTF is named whatever the filter: the office's
// RTF reader fills it from its file while loading, so the loaded document already holds the
// bytes; the field is found by reading the file the document was loaded from, which must still
// be there. Links the office stores as links, or drops, are not named: pictures in Word 97 and
// OpenDocument files, linked sections, INCLUDETEXT fields, DDE links, linked backgrounds and
// bullets. Raises uno::Exception when the office fails.
std::string linkToOutsideFile(const uno::Reference<css::lang::XComponent>& document,
                              std::string_view storeFilter);

} // namespace folioset::office
