#pragma once

// The document settings the word layer touches: odd-and-even headers and the view type.

#include <string>

namespace folioset::docx {
class Package;
}

namespace folioset::word {

// Removes w:evenAndOddHeaders when it is on; a document without a settings part, or with the
// setting off, is left as it is.
void turnOffEvenAndOddHeaders(docx::Package& package);

// The view type of w:view (1 normal, 2 outline, 3 print layout, 5 master, 6 web); 3 when the
// setting or the settings part is absent.
int viewType(const docx::Package& package);

// Writes `type` to w:view, creating the element (and the settings part) when needed. Raises
// for a type that has no w:view value.
void writeViewType(docx::Package& package, int type);

} // namespace folioset::word
