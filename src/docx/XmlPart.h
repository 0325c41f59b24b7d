#pragma once

// One parsed XML part and how to write it back: the bytes before the root element (BOM, XML
// declaration, line breaks) are kept as they were, so only the changed tree is re-serialised.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "docx/Limits.h"

namespace folioset::docx {

// Whitespace-only text is content in WordprocessingML (<w:t xml:space="preserve"> </w:t>).
inline constexpr unsigned int xmlParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

// Why a parsed part cannot be taken as one XML document, or empty when it can: a document type
// declaration (Word refuses them in its packages), text or a second element beside the root
// element, or elements nested deeper than maxXmlDepth.
std::string xmlShapeFault(const pugi::xml_document& document);

// Where the root element starts: after the BOM, declaration, comments, processing instructions
// and a document type declaration; npos when the bytes hold no element (or not yet all of the
// prolog).
size_t rootElementStart(std::string_view s);

class XmlPart {
  public:
    // Raises Error(packagePath, ...) naming the part, the offset and the parser's reason.
    static std::unique_ptr<XmlPart> parse(std::string_view bytes, const std::string& packagePath,
                                          std::string_view partName);
    // An empty document that is written with a standalone UTF-8 declaration.
    static std::unique_ptr<XmlPart> fresh();

    pugi::xml_document& document() noexcept { return document_; }
    const pugi::xml_document& document() const noexcept { return document_; }

    std::string serialize() const;

  private:
    XmlPart() = default;

    pugi::xml_document document_;
    // Raw bytes before the first element and after the last node; used for UTF-8 parts.
    std::string prolog_;
    std::string epilog_;
    bool rawProlog_ = true;
    pugi::xml_encoding encoding_ = pugi::encoding_utf8;
    bool bom_ = false;
    bool declaration_ = true;
};

} // namespace folioset::docx
