#pragma once

// Transitional and Strict documents name the same vocabularies with different URIs. Content
// carried from one into the other is rewritten into the target's form, so that one package
// never mixes the two.

#include <string>
#include <string_view>

#include "docx/Namespaces.h"

namespace folioset::word::transfer {

// `uri` (a namespace or a relationship type) in `to`'s form; unchanged when it has one form.
std::string translateUri(std::string_view uri, docx::Flavor to);

// The text of an XML part with its namespace declarations in `to`'s form; `bytes` as they are
// when nothing needs rewriting or they are not well-formed XML.
std::string translateXmlPart(const std::string& bytes, docx::Flavor to);

} // namespace folioset::word::transfer
