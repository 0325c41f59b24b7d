#pragma once

// Small handmade packages and the checks the transfer tests make on packages.

#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"

namespace folioset::docx {
class Package;
}

namespace folioset::testing {

inline constexpr const char* W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* RelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A minimal Word package: a main document whose only section has a default header
// (word/header1.xml), and whatever parts a test adds.
class DocxBuilder {
  public:
    DocxBuilder();

    // The header part's whole XML.
    DocxBuilder& header(std::string xml);
    // A relationship of the header part; `type` is the last segment ("image", "hyperlink").
    DocxBuilder& headerRel(std::string id, std::string type, std::string target,
                           bool external = false);
    // Children of w:body before its w:sectPr.
    DocxBuilder& body(std::string xml);
    DocxBuilder& bodyRel(std::string id, std::string type, std::string target);
    // A styles or numbering part, related from the main document.
    DocxBuilder& styles(std::string xml);
    DocxBuilder& numbering(std::string xml);
    // Any other part, typed by an Override (or a Default for its extension).
    DocxBuilder& part(std::string name, std::string bytes, std::string contentType,
                      bool byDefault = false);
    // A .rels file of `part`, given whole.
    DocxBuilder& rels(std::string part, std::string xml);

    void write(const std::filesystem::path& path) const;

  private:
    std::string header_;
    std::string body_;
    std::vector<std::string> headerRels_;
    std::vector<std::string> bodyRels_;
    std::map<std::string, std::string> parts_;
    std::map<std::string, std::string> overrides_;
    std::map<std::string, std::string> defaults_;
};

// A .rels file holding `relationships` (<Relationship .../> elements).
std::string relsXml(const std::string& relationships);

// Writes a zip file with these entries, in this order.
void writeZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

std::string readFile(const std::filesystem::path& path);

// Internal relationships of any part whose target part is missing ("part: id -> target").
std::vector<std::string> danglingRelationships(const docx::Package& package);
// Parts without a content type.
std::vector<std::string> untypedParts(const docx::Package& package);
// wp:docPr ids that occur more than once in the document's WordprocessingML parts.
std::vector<std::uint64_t> repeatedDrawingIds(const docx::Package& package);
// Parts holding exactly these bytes.
int partsWithBytes(const docx::Package& package, const std::string& bytes);

// The header (`kind` "header") or footer ("footer") part of the first page: the first
// section's "first" one when it has w:titlePg on, else its "default" one; nullopt when none.
std::optional<std::string> firstPageStory(const docx::Package& package, std::string_view kind);

// The text of every w:t under `node`, in order.
std::string textOf(pugi::xml_node node);
// Pictures (a:blip, v:imagedata) and fields (w:fldSimple, w:fldChar begin) under `node`.
int pictureCount(pugi::xml_node node);
int fieldCount(pugi::xml_node node);

// Elements under `node` (itself included) with this local name in namespace `ns`.
std::vector<pugi::xml_node> elementsNamed(pugi::xml_node node, const docx::Namespace& ns,
                                          std::string_view localName);

} // namespace folioset::testing
